// ShowState_web — what the page (tools/web/page.js) and its tests read of the running player:
// the sequencer's step, where GO! lies on the card and where the show stands; and the hold the
// page puts the show in while the picture's context is gone.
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

// The show's frames played, the seconds of music heard since its first frame, and those heard
// when its last frame was played (negative: muted or silent), as three doubles.
EMSCRIPTEN_KEEPALIVE const double* tarnis_position()
{
    static double position[3];
    position[0] = Form1 ? double(Form1->FramesPlayed()) : 0.0;
    position[1] = Form1 ? Form1->MusicSeconds() : -1.0;
    position[2] = Form1 ? Form1->MusicAtLastFrame() : -1.0;
    return position;
}

EMSCRIPTEN_KEEPALIVE void tarnis_hold(int on)
{
    if (Form1) Form1->SetHeld(on != 0);
}

}  // extern "C"
