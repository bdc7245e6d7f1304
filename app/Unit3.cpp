// Unit3 — the launcher card.
#include "Unit3.h"

#include <cstdio>

#include "Contact.h"
#include "DemoState.h"
#include "System.h"

TForm3* Form3 = nullptr;

const std::string launcherMailLink = std::string("mailto:") + authorEmail + "?subject=Hello!";

namespace {

void LoadPicture(TImage* image, const char* path)
{
    // A missing picture leaves its place plain; the card still works.
    if (!image->Picture.LoadFromFile(path)) std::fprintf(stderr, "tarnis: cannot read the picture %s\n", path);
}

}  // namespace

TForm3::TForm3()
{
    ClientWidth = 354;
    ClientHeight = 181;
    BorderStyle = TBorderStyle::bsNone;
    SystemMenu = false;
    StayOnTop = true;
    CenterOnDesktop = true;
    Color = clBtnFace;
    TransparentColor = true;
    TransparentColorValue = clBlue;
    IconFile = "data/launcher/icon32.png";

    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 354, 181);
    LoadPicture(Image1, "data/launcher/background.png");
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseDown(s, b, sh, x, y);
    };

    Image2 = new TImage(this);
    Image2->SetBounds(271, 109, 47, 38);
    LoadPicture(Image2, "data/launcher/go.png");
    Image2->Cursor = TCursor::crHandPoint;
    Image2->OnClick = [this](TObject* s) { Image2Click(s); };

    Image3 = new TImage(this);
    Image3->SetBounds(9, 156, 112, 17);
    LoadPicture(Image3, "data/launcher/email.png");
    Image3->Cursor = TCursor::crHandPoint;
    Image3->OnClick = [this](TObject* s) { Image3Click(s); };

    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetBounds(30, 124, 13, 13);
    CheckBox1->Color = clBlack;
    CheckBox1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { CheckBox1KeyDown(s, k, sh); };

    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

void TForm3::FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The card has no caption to grab: the whole card is one.
    if (Button == TMouseButton::mbLeft) BeginMoveWithMouse();
}

void TForm3::Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft) BeginMoveWithMouse();
}

void TForm3::Image2Click(TObject* Sender)
{
    fullScreen = CheckBox1->Checked();
    Close();
}

void TForm3::Image3Click(TObject* Sender)
{
    // Whether a mail program came up is not ours to know; the card stays either way.
    OpenLink(launcherMailLink.c_str());
}

void TForm3::CheckBox1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) {
        launcherCancelled = true;
        Application->Terminate();
    }
    if (Shift.alt && Key == VK_F4) Tag = 1;
    // Enter is the key people try on a card with one button.
    if (Key == VK_RETURN) Image2Click(Sender);
}

void TForm3::FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) Application->MessageBox("Escape", "Error", MB_OK);
    if (Shift.alt && Key == VK_F4) Tag = 1;
    if (Key == VK_RETURN) Image2Click(Sender);
}

void TForm3::FormCloseQuery(TObject* Sender, bool& CanClose)
{
    if (Tag != 0) {
        CanClose = false;
        Tag = 0;
    }
}

void AnswerLauncherWithGo(TForm* form)
{
    if (auto* launcher = dynamic_cast<TForm3*>(form)) launcher->Image2->Click();
}
