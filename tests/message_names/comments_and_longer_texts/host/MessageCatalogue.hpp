// Holds the one message name as a constant for senders to use.
struct MessageName {
    static constexpr const char* Free = "Free";
};
