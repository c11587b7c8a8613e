#include "core/SaveManual.h"

#include <cmath>
#include <variant>

#include "core/BeaconFields.h"
#include "core/Units.h"
#include "core/ValueText.h"

namespace ventrex {
namespace {

struct Empty {};
struct NotANumber {};
using BoxValue = std::variant<Empty, NotANumber, double>;

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\n") == std::string::npos;
}

// A typed number, with the locale's decimal separator or with ".".
BoxValue boxValue(const std::string& text, char decSep) {
    if (blank(text))
        return Empty{};
    if (const auto n = localeNumber(text, decSep))
        return *n;
    if (const auto n = localeNumber(text, '.'))
        return *n;
    return NotANumber{};
}

// Whole number with halves away from zero, as the digit patterns round.
double whole(double value) {
    if (!std::isfinite(value))
        return value;
    return prefixNumber(digitPattern(value, "0", '.'));
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// Tenths of a millibar from a pressure in mb, further decimals dropped; nullopt when it does not
// fit the five digits of the field.
std::optional<std::string> tenthsOfMillibar(double mb) {
    const std::string text = localeText(mb, '.');
    const auto point = text.find('.');
    std::string digits = text.substr(0, point);
    digits += point == std::string::npos ? '0' : text[point + 1];
    if (digits.size() > 5)
        return std::nullopt;
    return pressureField(digits);
}

class Converter {
public:
    Converter(const ManualBoxes& boxes, bool metric, char decSep)
        : m_boxes(boxes), m_metric(metric), m_decSep(decSep) {}

    ManualConversion run() {
        if (allEmpty()) {
            m_result.wrongBox = ManualBox::OTt;
            m_result.problem = "Every box is empty. Nothing was saved.";
            return m_result;
        }
        m_result.BRt = m_boxes.BRt;
        m_result.RAv = m_boxes.RAv;
        m_result.fields.speed = speed(ManualBox::WSt, m_boxes.WSt);
        m_result.fields.gust = speed(ManualBox::WGt, m_boxes.WGt);
        m_result.fields.temperature = temperature();
        m_result.fields.pressure = pressure();
        m_result.fields.direction = direction();
        m_result.fields.humidity = humidity();
        m_result.fields.rain = rain();
        return m_result;
    }

private:
    // A form of empty boxes would go out as a beacon of dots.
    bool allEmpty() const {
        for (const std::string* text : {&m_boxes.OTt, &m_boxes.BRt, &m_boxes.WSt, &m_boxes.WGt,
                                        &m_boxes.WDt, &m_boxes.OHt, &m_boxes.RAv})
            if (!blank(*text))
                return false;
        return true;
    }

    // The box's number; nullopt for an empty box or after a refusal.
    std::optional<double> number(ManualBox box, const std::string& text) {
        const BoxValue value = boxValue(text, m_decSep);
        if (std::holds_alternative<double>(value) && std::isfinite(std::get<double>(value)))
            return std::get<double>(value);
        if (!std::holds_alternative<Empty>(value))
            refuse(box, "is not a number");
        return std::nullopt;
    }

    void refuse(ManualBox box, const std::string& why) {
        if (m_result.wrongBox)
            return;
        m_result.wrongBox = box;
        m_result.problem =
            "\"" + std::string(boxCaption(box)) + "\" " + why + ". Nothing was saved.";
    }

    std::string speed(ManualBox box, const std::string& text) {
        const auto x = number(box, text);
        if (!x)
            return "...";
        if (*x < 0) {
            refuse(box, "cannot be negative");
            return "...";
        }
        // The field holds three digits of mph: 999 mph is a little over 446 m/s or 868 knots.
        if (*x > (m_metric ? 446.0 : 868.0)) {
            refuse(box, m_metric ? "cannot be above 446 m/s" : "cannot be above 868 knots");
            return "...";
        }
        return speedField(
            whole(m_metric ? units::mphOfMetresPerSecond(*x) : units::mphOfKnots(*x)));
    }

    std::string temperature() {
        const auto x = number(ManualBox::OTt, m_boxes.OTt);
        if (!x)
            return "...";
        // The field runs from -99 to 999 degrees Fahrenheit.
        const bool fits = m_metric ? *x >= -72.0 && *x <= 537.0 : *x >= -99.0 && *x <= 999.0;
        if (!fits) {
            refuse(ManualBox::OTt, m_metric ? "must be from -72 to 537 degrees Celsius"
                                            : "must be from -99 to 999 degrees Fahrenheit");
            return "...";
        }
        return temperatureField(whole(m_metric ? units::fahrenheitOfCelsius(*x) : *x));
    }

    std::string pressure() {
        const auto x = number(ManualBox::BRt, m_boxes.BRt);
        if (!x)
            return ".....";
        std::optional<std::string> field;
        if (*x > 0) {
            if (m_metric) {
                field = tenthsOfMillibar(*x);
                // The box shows its decimal, so the user sees the tenths that go out.
                const std::string text = trimmed(m_boxes.BRt);
                if (field && text.find(m_decSep) == std::string::npos &&
                    text.find('.') == std::string::npos)
                    m_result.BRt = text + m_decSep + "0";
            } else {
                const std::string mb = digitPattern(units::millibarsOfInchesHg(*x), "0000.0", '.');
                field = tenthsOfMillibar(prefixNumber(mb));
            }
        }
        if (!field) {
            refuse(ManualBox::BRt, m_metric ? "must be above 0 and below 10000 mb"
                                            : "must be above 0 and below 295 inch Hg");
            return ".....";
        }
        return *field;
    }

    std::string direction() {
        const auto x = number(ManualBox::WDt, m_boxes.WDt);
        if (!x)
            return "...";
        if (*x < 0 || *x > 360) {
            refuse(ManualBox::WDt, "must be a direction from 0 to 360 degrees");
            return "...";
        }
        return directionField(whole(*x));
    }

    std::string humidity() {
        const auto x = number(ManualBox::OHt, m_boxes.OHt);
        if (!x)
            return "..";
        if (*x < 0 || *x > 100) {
            refuse(ManualBox::OHt, "must be from 0 to 100 %");
            return "..";
        }
        return humidityField(whole(*x));
    }

    std::string rain() {
        const auto x = number(ManualBox::RAv, m_boxes.RAv);
        if (!x)
            return "...";
        if (*x < 0) {
            refuse(ManualBox::RAv, "cannot be negative");
            return "...";
        }
        // The field stops at 9.99 inch; beyond 2000 mm no day ever rained, so that is a typing
        // error rather than a reading to send as the field's largest value.
        if (*x > 2000.0) {
            refuse(ManualBox::RAv, "cannot be above 2000 mm");
            return "...";
        }
        // The box keeps whole millimetres; the beacon gets the typed rain in hundredths of an
        // inch, rounded once.
        m_result.RAv = digitPattern(*x, "000", m_decSep);
        return rainField(whole(units::hundredthsOfMillimetres(*x)));
    }

    const ManualBoxes& m_boxes;
    bool m_metric;
    char m_decSep;
    ManualConversion m_result;
};

} // namespace

ManualConversion convertManual(const ManualBoxes& boxes, bool metric, char decSep) {
    return Converter(boxes, metric, decSep).run();
}

ManualSave SaveManual(ManualBoxes& boxes, std::string& label5, ManualContext& context) {
    State& state = context.state;
    const bool metric = state.settings.number(Setting::UnitsMetric) == 1.0;
    const ManualConversion conversion = convertManual(boxes, metric, state.decSep);
    if (conversion.wrongBox) {
        context.messages.showMessage(conversion.problem);
        return {false, conversion.wrongBox};
    }
    boxes.BRt = conversion.BRt;
    boxes.RAv = conversion.RAv;

    const std::tm now = context.clock.now();
    if (!publishBeacon(state, conversion.fields, false, now, context.locale, context.messages))
        return {};
    label5 = timeOfDay(now, context.locale);
    return {true, std::nullopt};
}

} // namespace ventrex
