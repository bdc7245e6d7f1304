// Controls — the few controls a form can carry (pictures and a check box), the canvas they paint
// on and the pictures they show. A form lays its controls out in client coordinates, routes the
// mouse and the keyboard focus to them (platform/Forms) and paints them in order onto a canvas,
// which the live backend puts on the screen. Nothing here names SDL.
// Depends on Forms and PngFile (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Forms.h"

namespace platform {

// A canvas of RGBA pixels, top row first.
struct TCanvas {
    TCanvas(int width, int height);
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;

    void FillRect(int left, int top, int width, int height, TColor color);
    void SetPixel(int x, int y, TColor color);
    TColor Pixel(int x, int y) const;
};

// A picture read from a PNG file.
class TPicture {
public:
    // False (and the picture stays empty) when the file cannot be read; the reason in problem
    // when given.
    bool LoadFromFile(const std::string& path, std::string* problem = nullptr);
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;  // RGBA, top row first
};

enum class TCursor { crDefault, crHandPoint };

class TControl : public TObject {
public:
    // The control joins its form's controls (in front of those before it) and is destroyed with it.
    explicit TControl(TForm* parent);
    ~TControl() override;

    TForm* Parent() const { return parent; }
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TCursor Cursor = TCursor::crDefault;
    // Only controls with a tab stop take the keyboard focus.
    bool TabStop = false;

    TMouseEvent OnMouseDown;
    TNotifyEvent OnClick;
    TKeyEvent OnKeyDown;

    void SetBounds(int left, int top, int width, int height);
    bool Contains(int x, int y) const;

    virtual void Paint(TCanvas& canvas) const {}
    // A press and a release of the left button on the control.
    virtual void Click();
    // Keys while the control has the focus; the key-down event may clear Key.
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyUp(uint16_t key, TShiftState shift) {}

private:
    TForm* parent = nullptr;
};

class TImage : public TControl {
public:
    using TControl::TControl;
    TPicture Picture;
    void Paint(TCanvas& canvas) const override;
};

// A check box with no caption, only the box: a thin light frame on its colour and, when ticked,
// a pale tick. A click or the space key (pressed and released) ticks and unticks it.
class TCheckBox : public TControl {
public:
    explicit TCheckBox(TForm* parent);
    bool Checked() const { return checked; }
    void SetChecked(bool value);
    TColor Color = clBlack;  // inside the frame

    void Paint(TCanvas& canvas) const override;
    void Click() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyUp(uint16_t key, TShiftState shift) override;

private:
    bool checked = false;
    bool spaceDown = false;
};

}  // namespace platform
