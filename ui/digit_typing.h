#pragma once

#include <QObject>

class QLineEdit;

namespace stampwright {

// Lets only digits be typed into a number box, as the classic number box does. Text pasted
// or dropped into the box goes in as it is: signs and blanks are for the reading rules to
// judge when a command reads the box.
void AllowOnlyDigitsTyped(QLineEdit& box);

} // namespace stampwright
