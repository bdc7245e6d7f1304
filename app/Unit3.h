// Unit3 — the launcher card: a borderless picture card, centred and above other windows, with
// the full-screen check box, the GO! picture that starts the show and the e-mail picture that
// opens a mail to the author. Dragged with the mouse; Escape on the box leaves without a show.
// Its choice reaches the demo window through fullScreen and launcherCancelled.
// Depends on platform/ (forms, controls, system calls) and engine/ (demo state, contact).
#pragma once

#include <string>

#include "Controls.h"
#include "Forms.h"

class TForm3 : public platform::TForm {
public:
    TForm3();

    platform::TImage* Image1 = nullptr;        // the card
    platform::TImage* Image2 = nullptr;        // GO!
    platform::TImage* Image3 = nullptr;        // the e-mail address
    platform::TCheckBox* CheckBox1 = nullptr;  // full screen

    void FormMouseDown(platform::TObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);
    void Image1MouseDown(platform::TObject* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);
    void Image2Click(platform::TObject* Sender);
    void Image3Click(platform::TObject* Sender);
    void CheckBox1KeyDown(platform::TObject* Sender, uint16_t& Key, platform::TShiftState Shift);
    void FormKeyDown(platform::TObject* Sender, uint16_t& Key, platform::TShiftState Shift);
    void FormCloseQuery(platform::TObject* Sender, bool& CanClose);
};

extern TForm3* Form3;

// The link the e-mail picture opens.
extern const std::string launcherMailLink;

// For Application->OnModalShown in a headless run, where nobody can answer the launcher: clicks
// GO! as the player would, leaving the box as it is (unticked), so the show runs in a window.
void AnswerLauncherWithGo(platform::TForm* form);
