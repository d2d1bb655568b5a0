#include "System/NumberText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace Orn {

namespace {

locale_t CLocale()
{
    static const locale_t s_C = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return s_C;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Only plain decimal forms: digits, one point, an exponent.
bool LooksDecimal(const char* p)
{
    while (IsSpace(*p))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return false;
    return (*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9');
}

bool RestIsEmpty(const char* end)
{
    while (IsSpace(*end))
        ++end;
    return *end == '\0';
}

} // namespace

bool ParseIntC(const char* text, int& value, bool whole)
{
    value = 0;
    if (!text)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long n = strtoll_l(text, &end, 10, CLocale());
    if (end == text)
        return false;
    if (whole && !RestIsEmpty(end))
        return false;
    value = n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
    return true;
}

bool ParseDoubleC(const char* text, double& value, bool whole)
{
    value = 0.0;
    if (!text || !LooksDecimal(text))
        return false;
    char* end = nullptr;
    const double d = strtod_l(text, &end, CLocale());
    if (end == text || !std::isfinite(d))
        return false;
    if (whole && !RestIsEmpty(end))
        return false;
    value = d;
    return true;
}

bool ParseFloatC(const char* text, float& value, bool whole)
{
    value = 0.0f;
    if (!text || !LooksDecimal(text))
        return false;
    char* end = nullptr;
    const float f = strtof_l(text, &end, CLocale());
    if (end == text || !std::isfinite(f))
        return false;
    if (whole && !RestIsEmpty(end))
        return false;
    value = f;
    return true;
}

std::string FormatFloatC(const char* format, double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    const locale_t previous = uselocale(CLocale());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    uselocale(previous);
    return buffer;
}

} // namespace Orn
