// Sends "Free" to the pet.
/* "Free" in a block comment, "Free" again. */
void Release() {
    SendToMailbox(MessageMailbox::Pet, MessageName::Free);
    Log::Info("Free sent");
    Load("Free/Frog");
}
