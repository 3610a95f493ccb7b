/*
 * Keeps one presenter for the whole process in a function-local static that the three methods
 * reach through Current, so it exists from first use whatever the order of static initialisation.
 */
#include "pet/AlertPresenter.hpp"

#include <utility>

#include "engine/platform/Log.hpp"

namespace fp {

namespace {
AlertPresenter::Present& Current() {
    static AlertPresenter::Present present;
    return present;
}
}  // namespace

void AlertPresenter::Install(Present present) {
    Current() = std::move(present);
}

bool AlertPresenter::Installed() {
    return static_cast<bool>(Current());
}

bool AlertPresenter::Show(std::string_view path, std::string message, Completion completion) {
    if (!Current()) {
        // `completion` is dropped uncalled here, so the caller has to act on the false result.
        Log::Error("no panel presenter for {0}: {1}", path, message);
        return false;
    }
    // A copy: the presenter may install another while it runs.
    Present present = Current();
    present(path, std::move(message), std::move(completion));
    return true;
}

}  // namespace fp
