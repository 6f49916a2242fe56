/*
 * Translates the host's keys into the key codes the game works with, and has the compiler prove
 * the translation complete. The switch catches a key that has no row, and the static assertion
 * runs the whole mapping at compile time to catch a row whose code IsTableKey rejects. At run time
 * only ToolkitKeyCode is called from outside, and it does no checking of its own.
 */
#include "framework/platform/ios/KeyMap.h"

#include <cstdint>

namespace Kavo {

namespace {

// A host key without a row here fails the build, naming the key ("enumeration value ... not handled").
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

constexpr KeyCode CodeOf(host::Key key) {
    // There is deliberately no default label: it would count as handling every key, and the
    // -Wswitch error could no longer point out a missing one.
    switch (key) {
        case host::Key::Backspace:
            return KeyCode::Backspace;
        case host::Key::Tab:
            return KeyCode::Tab;
        case host::Key::Enter:
            return KeyCode::Enter;
        case host::Key::Shift:
            return KeyCode::Shift;
        case host::Key::Escape:
            return KeyCode::Escape;
        case host::Key::Space:
            return KeyCode::Space;
        case host::Key::End:
            return KeyCode::End;
        case host::Key::Home:
            return KeyCode::Home;
        case host::Key::Left:
            return KeyCode::Left;
        case host::Key::Up:
            return KeyCode::Up;
        case host::Key::Right:
            return KeyCode::Right;
        case host::Key::Down:
            return KeyCode::Down;
        case host::Key::Delete:
            return KeyCode::Delete;
        case host::Key::Semicolon:
            return KeyCode::Semicolon;
        case host::Key::Equals:
            return KeyCode::Equals;
        case host::Key::Comma:
            return KeyCode::Comma;
        case host::Key::Minus:
            return KeyCode::Minus;
        case host::Key::Period:
            return KeyCode::Period;
        case host::Key::Slash:
            return KeyCode::Slash;
        case host::Key::Backquote:
            return KeyCode::Backquote;
        case host::Key::LeftBracket:
            return KeyCode::LeftBracket;
        case host::Key::Backslash:
            return KeyCode::Backslash;
        case host::Key::RightBracket:
            return KeyCode::RightBracket;
        case host::Key::Quote:
            return KeyCode::Quote;
        case host::Key::Digit0:
            // Digits use their character codes, so Digit0 gives 48 and Digit7 gives 55.
            return KeyCode('0');
        case host::Key::Digit1:
            return KeyCode('1');
        case host::Key::Digit2:
            return KeyCode('2');
        case host::Key::Digit3:
            return KeyCode('3');
        case host::Key::Digit4:
            return KeyCode('4');
        case host::Key::Digit5:
            return KeyCode('5');
        case host::Key::Digit6:
            return KeyCode('6');
        case host::Key::Digit7:
            return KeyCode('7');
        case host::Key::Digit8:
            return KeyCode('8');
        case host::Key::Digit9:
            return KeyCode('9');
        // Letters use the code of the capital, whatever the state of Shift: A gives 65 and Z gives
        // 90. The code names the key; the character typed reaches the game separately, through
        // textTyped.
        case host::Key::A:
            return KeyCode('A');
        case host::Key::B:
            return KeyCode('B');
        case host::Key::C:
            return KeyCode('C');
        case host::Key::D:
            return KeyCode('D');
        case host::Key::E:
            return KeyCode('E');
        case host::Key::F:
            return KeyCode('F');
        case host::Key::G:
            return KeyCode('G');
        case host::Key::H:
            return KeyCode('H');
        case host::Key::I:
            return KeyCode('I');
        case host::Key::J:
            return KeyCode('J');
        case host::Key::K:
            return KeyCode('K');
        case host::Key::L:
            return KeyCode('L');
        case host::Key::M:
            return KeyCode('M');
        case host::Key::N:
            return KeyCode('N');
        case host::Key::O:
            return KeyCode('O');
        case host::Key::P:
            return KeyCode('P');
        case host::Key::Q:
            return KeyCode('Q');
        case host::Key::R:
            return KeyCode('R');
        case host::Key::S:
            return KeyCode('S');
        case host::Key::T:
            return KeyCode('T');
        case host::Key::U:
            return KeyCode('U');
        case host::Key::V:
            return KeyCode('V');
        case host::Key::W:
            return KeyCode('W');
        case host::Key::X:
            return KeyCode('X');
        case host::Key::Y:
            return KeyCode('Y');
        case host::Key::Z:
            return KeyCode('Z');
        // Count is the number of keys and not a key, but the switch must still name it to satisfy
        // -Wswitch.
        case host::Key::Count:
            break;
    }
    // Reached for Count and for a number cast to host::Key that matches no enumerator.
    return KeyCode(-1);
}

#pragma GCC diagnostic pop

// Walks the numbers from 0 up to Count, so the keys must be numbered without gaps and Count must
// stay last; a key placed after it would not be checked. For host::Key::A, for instance, the code
// is 65 and IsTableKey has to accept it.
constexpr bool EveryKeyHasATableCode() {
    for (int key = 0; key < static_cast<int>(host::Key::Count); ++key) {
        if (!IsTableKey(CodeOf(static_cast<host::Key>(key)))) return false;
    }
    return true;
}
// A bad row stops the build here, before such a code could be used on the keys-down table at run
// time.
static_assert(EveryKeyHasATableCode(), "every host key maps to a code of the keys-down table");

}  // namespace

// keyDown and keyUp both translate through here, so a press and its release carry the same code.
// Callers must pass a real key, since Count comes back as -1.
KeyCode ToolkitKeyCode(host::Key key) {
    return CodeOf(key);
}

}  // namespace Kavo
