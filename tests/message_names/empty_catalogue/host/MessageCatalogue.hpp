// Declares the catalogue type with no message names in it.
struct MessageName {};
