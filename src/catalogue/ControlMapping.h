#pragma once

#include "catalogue/ParameterCatalogue.h"

namespace lumo
{
/** Conversions between a sanitised stored value and the control that shows it, keyed by the
    parameter's display rule, so that a view binds a control from its catalogue row instead of
    repeating the arithmetic per control. */

/** The control value for stored value v: v, v - 64, v - 24, (v - 64) / 4, the selector item
    identifier v + 1, the list position v, the radio button value v, or 1/0 for a toggle (on when
    v is 1). */
double controlFromValue (DisplayRule rule, int value) noexcept;

/** The value to send for control value x: x truncated to an integer (plus 64 or 24 for the
    offset rules), 64 + 4 × x with the product truncated toward zero for quarter steps, the
    identifier - 1 for a selector, 1 or 0 for a toggle (on when x is not 0). A control value that
    is not a number reads as 0, and huge values saturate instead of overflowing. */
int valueFromControl (DisplayRule rule, double control) noexcept;

/** The range and step a control needs to show every legal value of a parameter. */
struct ControlRange
{
    double minimum;
    double maximum;
    double interval;
};

ControlRange controlRangeFor (const ParameterInfo& info) noexcept;

/** Truncates toward zero into the int range; NaN gives 0, values beyond the range saturate. */
int truncateToInt (double value) noexcept;
} // namespace lumo
