// Unit3 — the launcher card.
#include "Unit3.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "Contact.h"
#include "DemoState.h"
#include "Report.h"
#include "WindowSystem.h"

using namespace platform;

TForm3* Form3 = nullptr;

const std::string launcherMailLink = std::string("mailto:") + authorEmail + "?subject=Hello!";

namespace {

// Reports a failed load only the first time its path is seen, since the set's insert is true just
// once per path and is shared by every call; returns whether the picture loaded.
bool LoadPicture(TImage* image, const char* path)
{
    // A missing picture leaves its place plain; the card still works. The program's second,
    // hidden card reads the same files: each is reported once.
    static std::set<std::string> reported;
    std::string problem;
    if (image->Picture.LoadFromFile(path, &problem)) return true;
    if (reported.insert(path).second) Report("cannot read the picture %s: %s", path, problem.c_str());
    return false;
}

// Without its picture GO! would be an invisible place on the card: a plain raised button
// lettered GO! marks it.
void DrawPlainGoButton(TPicture& picture, int width, int height)
{
    // One 5-by-7 bitmap per letter of GO!, each row read left to right, with '#' marking a lit
    // cell.
    static const char* const glyphs[3][7] = {
        {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."},
        {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
        {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."},
    };
    constexpr int scale = 2, glyphWidth = 5 * scale, gap = 2, glyphHeight = 7 * scale;
    // Centres the three letters and their two gaps: at 47 by 38 the lettering is 34 wide and 14
    // high, so left = 6 and top = 12.
    const int left = (width - (3 * glyphWidth + 2 * gap)) / 2, top = (height - glyphHeight) / 2;
    picture.Width = width;
    picture.Height = height;
    // Fills every byte with 255; the loop below writes only the first three bytes of each pixel,
    // so the fourth stays 255.
    picture.Pixels.assign(size_t(width) * height * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = 0x8C1A1A;                                           // face
            if (x < 2 || y < 2) rgb = 0xE0B0B0;                                // lit edge
            else if (x >= width - 2 || y >= height - 2) rgb = 0x3C0808;        // shaded edge
            const int gx = x - left, gy = y - top;
            // Each letter and the gap after it take 12 columns; columns left of the lettering get
            // -1, so no letter is chosen for them.
            const int glyph = gx >= 0 ? gx / (glyphWidth + gap) : -1;
            // The column within the chosen letter's 12; columns 10 and 11 are the gap, which the
            // check below leaves as face.
            const int cx = gx - glyph * (glyphWidth + gap);
            if (glyph >= 0 && glyph < 3 && cx < glyphWidth && gy >= 0 && gy < glyphHeight &&
                glyphs[glyph][gy / scale][cx / scale] == '#')
                rgb = 0xF4ECEE;                                                // lettering
            // Four bytes per pixel, row by row; the colour's red byte goes first.
            uint8_t* p = &picture.Pixels[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(rgb >> 16);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb);
        }
    }
}

}  // namespace

TForm3::TForm3()
{
    // Matches Image1's bounds, so the background picture covers the whole card.
    ClientWidth = 354;
    ClientHeight = 181;
    BorderStyle = TBorderStyle::bsNone;
    SystemMenu = false;
    StayOnTop = true;
    CenterOnDesktop = true;
    Color = clBtnFace;
    // The card's parts painted clBlue are meant to show through, which gives the card its shape.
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
    // Falls back to the drawn button at Image2's own size, 47 by 38.
    if (!LoadPicture(Image2, "data/launcher/go.png")) DrawPlainGoButton(Image2->Picture, Image2->Width, Image2->Height);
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
    // Stored before Close so that the demo window can read the choice once the card is gone.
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
        // Set before Terminate so the demo window can tell that the card was left without GO!.
        launcherCancelled = true;
        Application->Terminate();
    }
    // Alt+F4 sets Tag, which makes FormCloseQuery refuse the close that follows.
    if (Shift.alt && Key == VK_F4) Tag = 1;
    // Enter is the key people try on a card with one button.
    if (Key == VK_RETURN) Image2Click(Sender);
}

void TForm3::FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) Application->MessageBoxA("Escape", "Error", MB_OK);
    if (Shift.alt && Key == VK_F4) Tag = 1;
    if (Key == VK_RETURN) Image2Click(Sender);
}

void TForm3::FormCloseQuery(TObject* Sender, bool& CanClose)
{
    // A refused close clears Tag, so only the one close after Alt+F4 is blocked; a later Close
    // goes through.
    if (Tag != 0) {
        CanClose = false;
        Tag = 0;
    }
}

void AnswerLauncherWithGo(TForm* form)
{
    // Any other form fails the cast and is left alone; Click runs Image2's OnClick, which is
    // Image2Click.
    if (auto* launcher = dynamic_cast<TForm3*>(form)) launcher->Image2->Click();
}
