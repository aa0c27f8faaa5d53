/*
 * Translates Qt key values into the driver-style codes that the editing rules compare against, and
 * picks out the codes that leave the saved flag alone. Letters and digits pass through unchanged,
 * function keys map onto a run starting at Key::F1, and named keys go through a switch. Any other
 * key below 0x100 collapses onto one shared code, and everything else gives 0.
 */
#include "editing/KeyCodes.h"

namespace hx {

int windowsKeyCode(int qtKey)
{
    // Qt's values for A to Z and 0 to 9 equal the codes of the upper-case characters, so Qt::Key_A
    // (65) is returned as 65.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // same codes as the upper-case characters
    // Both runs are consecutive, so Qt::Key_F4 is Key_F1 + 3 and gives 112 + 3 = 115, which is
    // Key::F4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return Key::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return Key::Backspace;
    // Shift+Tab arrives as Backtab and is reported as plain Tab.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Shift: return Key::Shift;
    case Qt::Key_Control: return Key::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return Key::Alt;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    default: break;
    }
    // Every remaining Latin-1 key gets this one code, so two such keys cannot be told apart
    // afterwards.
    if (qtKey > 0 && qtKey < 0x100)
        return 0xDE; // other printable characters: one OEM code
    // A 0 is not a navigation code, so an unknown key still counts as an edit in keyDown.
    return 0;
}

bool isNavigationKey(int code)
{
    // Left to Down are 37 to 40 in a row, so this range test covers exactly the four arrows.
    return code == Key::Alt || code == Key::F4 || (code >= Key::Left && code <= Key::Down);
}

} // namespace hx
