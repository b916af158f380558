#include "app/layer.h"

#include "app/ladder.h"

void resetAppLayer() {
    resetLadder();
    setLadderPath(nullptr);
}
