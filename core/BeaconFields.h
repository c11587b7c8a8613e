#pragma once

#include <string>
#include <string_view>

// Field texts of the beacon's weather line. Every field has its fixed width so that an APRS
// decoder reads every later field at the right place: a shifted or shortened field would make
// the report decode wrongly ("t0-5" reads as 0 degrees, "h5b10132" loses humidity and pressure).
// A value that is not known is sent as dots of the field's width, as APRS allows.
namespace ventrex {

inline constexpr std::string_view kUnknownDirection = "...";
inline constexpr std::string_view kUnknownHumidity = "..";

// Whole degrees 0..360, "..." for anything else.
std::string directionField(double degrees);
// Three digits of a whole speed in mph, 0..999.
std::string speedField(double mph);
// Whole degrees Fahrenheit: "072", "-05", "-13"; below -99 "-99", above 999 "999".
std::string temperatureField(double fahrenheit);
// Hundredths of an inch, three digits; 1000 or more is "999".
std::string rainField(double hundredths);
// Percent, two digits ("05"), 100 and above "00"; 0 % or less is no reading, "..".
std::string humidityField(double percent);
// A humidity given as text, such as the download file's two columns, where "00" is what is left
// of 100: blank, empty or not a number gives "..".
std::string humidityFieldOfText(std::string_view text);
// Tenths of a millibar as digits without separator, five of them ("9987" gives "09987");
// anything but digits, or more than five, gives ".....".
std::string pressureField(std::string digits);

} // namespace ventrex
