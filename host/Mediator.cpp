#include "host/Mediator.hpp"

#include <algorithm>

namespace fp {

bool Mediator::Registration::IsLive() const {
    return !component || HandleTable::IsLive(component);
}

Handle Mediator::HandleOf(ColleagueReceiver* colleague) {
    auto* c = dynamic_cast<Component*>(colleague);
    return c ? c->GetHandle() : Handle{};
}

void Mediator::DropDead(std::vector<Registration>& list) {
    std::erase_if(list, [](const Registration& r) { return !r.IsLive(); });
}

void Mediator::RegisterMaibox(const std::string& mailbox, ColleagueReceiver* colleague) {
    if (!colleague) return;
    auto& list = maiboxDict[mailbox];
    DropDead(list);
    list.push_back({colleague, HandleOf(colleague), nextSerial_++});
    ++changes_;
}

void Mediator::UnregisterMaibox(const std::string& mailbox, ColleagueReceiver* colleague) {
    auto it = maiboxDict.find(mailbox);
    if (it == maiboxDict.end()) return;
    auto& list = it->second;
    DropDead(list);
    // The handle tells a live receiver from a dead one that had the same address.
    const Handle handle = HandleOf(colleague);
    auto found = std::find_if(list.begin(), list.end(), [&](const Registration& r) {
        return r.colleague == colleague && r.component == handle;
    });
    if (found != list.end()) list.erase(found);
    ++changes_;
}

void Mediator::Operation(const std::string& toMaibox, const Message& msg) {
    auto it = maiboxDict.find(toMaibox);
    if (it == maiboxDict.end() || it->second.empty()) return;
    // The map node is stable; the vector inside may change while a receiver
    // runs, so it is indexed afresh each turn and, after a change, the walk
    // resumes behind the last serial delivered.
    const std::vector<Registration>& list = it->second;
    const uint64_t lastSerial = list.back().serial;
    uint64_t seenChanges = changes_;
    size_t i = 0;
    while (i < list.size()) {
        const Registration r = list[i];
        if (r.serial > lastSerial) break;
        ++i;
        if (r.IsLive()) r.colleague->OnColleagueMessage(msg);
        if (changes_ != seenChanges) {
            seenChanges = changes_;
            auto next = std::upper_bound(list.begin(), list.end(), r.serial,
                                         [](uint64_t s, const Registration& e) { return s < e.serial; });
            i = static_cast<size_t>(next - list.begin());
        }
    }
}

size_t Mediator::CountRegistered(const std::string& mailbox) const {
    auto it = maiboxDict.find(mailbox);
    if (it == maiboxDict.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const Registration& r) { return r.IsLive(); }));
}

void Mediator::OnCreate() {
    ClaimInstance();
}

void Mediator::OnDestroy() {
    ReleaseInstance();
}

}  // namespace fp
