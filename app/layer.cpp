/*
 * Resets the advice view, the ladder and its path in turn.
 */
#include "app/layer.h"

#include "app/advice_view.h"

#include "storage/ladder.h"

void resetAppLayer() {
    resetAdviceView();
    resetLadder();
    setLadderPath(nullptr);
}
