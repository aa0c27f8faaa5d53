#pragma once

#include <Qt>

namespace hx {

// The key codes the editing rules speak in (the codes of the keyboard
// driver: Enter 13, Alt 18, arrows 37 to 40, Insert 45, Delete 46, letters
// their upper-case character code, F1 112 ...). Views translate Qt's keys
// with TTravox::windowsKeyCode() and nowhere else.
namespace Key {
enum : int {
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Shift = 16,
    Control = 17,
    Alt = 18,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    C = 67,
    V = 86,
    F1 = 112,
    F4 = 115,
};
}

// The modifier keys held with a key.
struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool ctrlOnly() const { return ctrl && !shift && !alt; }
    static ShiftState fromQt(Qt::KeyboardModifiers m)
    {
        return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
    }
};

// Keys that leave the saved flag alone: Alt, F4 and the four arrows.
// Every other key counts as an edit.
inline bool isNavigationKey(int code)
{
    return code == Key::Alt || code == Key::F4 || (code >= Key::Left && code <= Key::Down);
}

} // namespace hx
