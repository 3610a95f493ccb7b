// How the pet asks the player a yes/no question (eat or cage a catch). The
// panels live in the interface layer above, which installs its presenter
// here (UIUtilities::ShowAlertWithPath) while it is in use. With none
// installed the question is logged and not asked.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fp {

class AlertPresenter {
public:
    // confirmed: true for the first choice.
    using Completion = std::function<void(bool confirmed)>;
    using Present = std::function<void(std::string_view path, std::string message, Completion completion)>;

    // Replaces the presenter; an empty one removes it.
    static void Install(Present present);
    static bool Installed();
    // Presents the panel template at `path` with `message`; false (and
    // logged) when no presenter is installed.
    static bool Show(std::string_view path, std::string message, Completion completion);
};

}  // namespace fp
