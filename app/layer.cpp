/*
 * Puts the ladder back first, then sets its path to null.
 */
#include "app/layer.h"

#include "storage/ladder.h"

void resetAppLayer() {
    resetLadder();
    setLadderPath(nullptr);
}
