// Controls — pictures, the check box and the canvas they paint on.
#include "Controls.h"

#include "PngFile.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas(int width, int height)
    : Width(width > 0 ? width : 0), Height(height > 0 ? height : 0), Pixels(size_t(Width) * Height * 4, 0)
{
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    uint8_t* p = &Pixels[(size_t(y) * Width + x) * 4];
    p[0] = uint8_t(color >> 16);
    p[1] = uint8_t(color >> 8);
    p[2] = uint8_t(color);
    p[3] = 255;
}

TColor TCanvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    const uint8_t* p = &Pixels[(size_t(y) * Width + x) * 4];
    return TColor(p[0]) << 16 | TColor(p[1]) << 8 | p[2];
}

void TCanvas::FillRect(int left, int top, int width, int height, TColor color)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) SetPixel(x, y, color);
}

// ---------------------------------------------------------------------------------------------
// TPicture

bool TPicture::LoadFromFile(const std::string& path, std::string* problem)
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!ReadPng(path, w, h, rgba, problem)) {
        Width = Height = 0;
        Pixels.clear();
        return false;
    }
    Width = w;
    Height = h;
    Pixels = std::move(rgba);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TForm* parentForm) : parent(parentForm)
{
    if (parent) parent->InsertControl(this);
}

TControl::~TControl()
{
    if (parent) parent->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

bool TControl::Contains(int x, int y) const
{
    return x >= Left && y >= Top && x < Left + Width && y < Top + Height;
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::KeyDown(uint16_t& key, TShiftState shift)
{
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

// ---------------------------------------------------------------------------------------------
// TImage

void TImage::Paint(TCanvas& canvas) const
{
    // The picture sits at the control's top left, cut to the control; the screen has no
    // transparency, so the picture's own alpha is ignored.
    int w = Picture.Width < Width ? Picture.Width : Width;
    int h = Picture.Height < Height ? Picture.Height : Height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &Picture.Pixels[(size_t(y) * Picture.Width + x) * 4];
            canvas.SetPixel(Left + x, Top + y, TColor(p[0]) << 16 | TColor(p[1]) << 8 | p[2]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TCheckBox

namespace {

// Matches the card: its thin light frame, and the pale pink-white of its lettering.
constexpr TColor boxFrame = 0xC8C4C6;
constexpr TColor boxTick = 0xFFE4EA;

// The tick, 7 by 7, placed 3 pixels into the 13 by 13 box.
const char* const tickRows[7] = {
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
};

}  // namespace

TCheckBox::TCheckBox(TForm* parent) : TControl(parent)
{
    TabStop = true;
}

void TCheckBox::SetChecked(bool value)
{
    if (checked == value) return;
    checked = value;
    if (Parent()) Parent()->Invalidate();
}

void TCheckBox::Paint(TCanvas& canvas) const
{
    canvas.FillRect(Left, Top, Width, Height, boxFrame);
    canvas.FillRect(Left + 1, Top + 1, Width - 2, Height - 2, Color);
    if (!checked) return;
    int ox = Left + (Width - 7) / 2, oy = Top + (Height - 7) / 2;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (tickRows[y][x] == '#') canvas.SetPixel(ox + x, oy + y, boxTick);
}

void TCheckBox::Click()
{
    SetChecked(!checked);
    TControl::Click();
}

void TCheckBox::KeyDown(uint16_t& key, TShiftState shift)
{
    TControl::KeyDown(key, shift);
    // The space key ticks on its release, once per press however long it is held.
    if (key == VK_SPACE) spaceDown = true;
}

void TCheckBox::KeyUp(uint16_t key, TShiftState shift)
{
    if (key == VK_SPACE && spaceDown) {
        spaceDown = false;
        Click();
    }
}

}  // namespace platform
