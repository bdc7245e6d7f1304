// ShowState_web — what the page (tools/web/page.js) and its tests read of the running player:
// the sequencer's step and where GO! lies on the card.
#include <emscripten.h>

#include "Unit2.h"
#include "Unit3.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int tarnis_show_step()
{
    return sequencerStep;
}

// GO!'s bounds on the card's canvas (left, top, width, height), or null without a card.
EMSCRIPTEN_KEEPALIVE const int* tarnis_card_go()
{
    static int bounds[4];
    if (!Form3 || !Form3->Image2) return nullptr;
    bounds[0] = Form3->Image2->Left;
    bounds[1] = Form3->Image2->Top;
    bounds[2] = Form3->Image2->Width;
    bounds[3] = Form3->Image2->Height;
    return bounds;
}

}  // extern "C"
