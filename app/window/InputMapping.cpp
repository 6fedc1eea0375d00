/*
 * Turns GDK event fields into the surface's input types: mouse modifiers from a state mask and
 * button, key presses as a virtual key plus the text they type, wheel steps from a scroll
 * direction, and double clicks. The free functions keep no state; only a DoubleClickDetector
 * remembers the previous press between calls, so one detector should see one stream of presses.
 */
#include "app/window/InputMapping.h"

#include <cmath>

namespace zorel::window {

using igraphics::IKeyPress;
using igraphics::MouseModifiers;

// A button counts as held when the mask has it or when it is the event's own button, since a press
// event's state mask does not yet include the button just pressed.
MouseModifiers ModifiersFromState(unsigned state, unsigned button) {
  MouseModifiers mod;
  mod.L = (state & GDK_BUTTON1_MASK) != 0 || button == 1;
  mod.R = (state & GDK_BUTTON3_MASK) != 0 || button == 3;
  mod.S = (state & GDK_SHIFT_MASK) != 0;
  mod.C = (state & GDK_CONTROL_MASK) != 0;
  mod.A = (state & GDK_MOD1_MASK) != 0;
  return mod;
}

IKeyPress KeyPressFromEvent(unsigned keyval, unsigned state) {
  IKeyPress key;
  key.S = (state & GDK_SHIFT_MASK) != 0;
  key.C = (state & GDK_CONTROL_MASK) != 0;
  key.A = (state & GDK_MOD1_MASK) != 0;
  // Named keys get a virtual key and no text; keypad variants fold into the same keys, and
  // ISO_Left_Tab (Shift+Tab) gives Tab with key.S telling the two apart.
  switch (keyval) {
  case GDK_KEY_BackSpace:
    key.VK = igraphics::kVK_BACK;
    return key;
  case GDK_KEY_Tab:
  case GDK_KEY_ISO_Left_Tab:
    key.VK = igraphics::kVK_TAB;
    return key;
  case GDK_KEY_Return:
  case GDK_KEY_KP_Enter:
    key.VK = igraphics::kVK_RETURN;
    return key;
  case GDK_KEY_Escape:
    key.VK = igraphics::kVK_ESCAPE;
    return key;
  case GDK_KEY_Page_Up:
  case GDK_KEY_KP_Page_Up:
    key.VK = igraphics::kVK_PRIOR;
    return key;
  case GDK_KEY_Page_Down:
  case GDK_KEY_KP_Page_Down:
    key.VK = igraphics::kVK_NEXT;
    return key;
  case GDK_KEY_End:
  case GDK_KEY_KP_End:
    key.VK = igraphics::kVK_END;
    return key;
  case GDK_KEY_Home:
  case GDK_KEY_KP_Home:
    key.VK = igraphics::kVK_HOME;
    return key;
  case GDK_KEY_Left:
  case GDK_KEY_KP_Left:
    key.VK = igraphics::kVK_LEFT;
    return key;
  case GDK_KEY_Up:
  case GDK_KEY_KP_Up:
    key.VK = igraphics::kVK_UP;
    return key;
  case GDK_KEY_Right:
  case GDK_KEY_KP_Right:
    key.VK = igraphics::kVK_RIGHT;
    return key;
  case GDK_KEY_Down:
  case GDK_KEY_KP_Down:
    key.VK = igraphics::kVK_DOWN;
    return key;
  case GDK_KEY_Delete:
  case GDK_KEY_KP_Delete:
    key.VK = igraphics::kVK_DELETE;
    return key;
  default:
    break;
  }
  // Keys without a character give 0 here, which the check below turns away.
  const gunichar c = gdk_keyval_to_unicode(keyval);
  // Control characters and keys without a character type nothing; a
  // shortcut with Ctrl or Alt types nothing either.
  if (c >= 0x20 && c != 0x7F && !key.C && !key.A) {
    char utf8[8] = {};
    const int n = g_unichar_to_utf8(c, utf8);
    key.utf8.assign(utf8, static_cast<size_t>(n));
    // Example: keyval "a" gives c 0x61, text "a" and VK 'A'; Shift+a gives "A" and the same VK, so
    // VK holds the upper-case letter for ASCII and the code point itself beyond it.
    key.VK = static_cast<int>(c < 0x80 ? g_ascii_toupper(static_cast<char>(c)) : c);
  }
  return key;
}

// One notch up is +1 and down -1; a smooth delta is negated, so a delta_y of 0.5 gives -0.5, and a
// NaN or infinite delta gives 0.
float WheelDelta(GdkScrollDirection direction, double smoothDeltaY) {
  switch (direction) {
  case GDK_SCROLL_UP:
    return 1.f;
  case GDK_SCROLL_DOWN:
    return -1.f;
  case GDK_SCROLL_SMOOTH:
    return std::isfinite(smoothDeltaY) ? static_cast<float>(-smoothDeltaY) : 0.f;
  default:
    return 0.f; // sideways scrolling moves nothing on the surface
  }
}

// A press pairs with the one before only when that press was not itself the second of a pair:
// after a double, mHavePress is false, so clicks pair up as 1-2 and 3-4, and three quick clicks
// give one double click, not two.
bool DoubleClickDetector::IsDoubleClick(unsigned button, uint32_t timeMs, double x, double y) {
  const bool isDouble = mHavePress && button == mButton && timeMs - mTime <= mTimeMs &&
                        std::fabs(x - mX) <= mDistance && std::fabs(y - mY) <= mDistance;
  mHavePress = !isDouble;
  mButton = button;
  mTime = timeMs;
  mX = x;
  mY = y;
  return isDouble;
}

} // namespace zorel::window
