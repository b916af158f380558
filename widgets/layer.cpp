/*
 * Calls the reset of each module in turn, holding no state itself.
 */
#include "widgets/layer.h"

#include "widgets/boxes.h"
#include "widgets/field.h"
#include "widgets/menu.h"

void resetWidgetsLayer() {
    resetInsertMode();
    resetButtonBar();
    resetMenuBar();
}
