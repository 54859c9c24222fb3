#pragma once

#include <iosfwd>

// Formatted reads of a decimal number, the same whatever standard library the
// program is built with (they disagree on hexadecimal text, named values such
// as "inf", and letters after a number).
//
// White space is skipped as `in >> value` skips it. Characters are then taken
// one at a time for as long as they can continue a number of the kind read;
// the first one that cannot stays unread. What happens next:
// - a number in range: stored;
// - a double too small in magnitude: the nearest double (possibly zero) stored;
// - text that is not a number: 0 stored, failbit set;
// - a number beyond the range: the nearest limit of the type stored (the
//   largest finite double for a double), failbit set;
// - end of input, or a stream not good, before any character: nothing stored,
//   failbit set.
// eofbit is set whenever the read reached the end of input.
//
// Memory is bounded: a whole number keeps none of its characters, and a
// decimal keeps only its first 800 significant digits, in a buffer of fixed
// size, and of the digits after them whether any is not zero; so a number of
// any length reads in the same, small memory.
//
// Should the stream buffer throw while the number is taken, nothing is stored
// and badbit is set; the exception is passed on only when the stream's
// exceptions() asks for badbit.

namespace inventory {

// An optional sign and decimal digits.
std::istream& readNumber(std::istream& in, int& value);

// An optional sign, decimal digits with at most one point, and an optional
// exponent (e or E, an optional sign, digits) after at least one digit.
std::istream& readNumber(std::istream& in, double& value);

}  // namespace inventory
