// Case names for parameterised suites whose values carry no name of their
// own: "<index>_<the printed value, letters and digits only>", at most 48
// characters. The value is printed through its PrintTo, so a case type
// needs one (a type without it would print as bytes, and the name fails).
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace fp {

inline std::string CaseName(size_t index, std::string_view printed) {
    std::string name = std::to_string(index);
    bool gap = true;
    for (char ch : printed) {
        if (name.size() >= 48) break;
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && std::isalnum(c)) {
            if (gap) name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

struct PrintedName {
    template <class P>
    std::string operator()(const testing::TestParamInfo<P>& info) const {
        const std::string printed = testing::PrintToString(info.param);
        if (printed.find("-byte object") != std::string::npos) {
            std::fprintf(stderr, "a case type prints as bytes (%s): give it a PrintTo\n", printed.c_str());
            std::abort();
        }
        return CaseName(info.index, printed);
    }
};

}  // namespace fp
