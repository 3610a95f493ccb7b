// Sends to the Pet mailbox, giving the name as literal text.
void Release() {
    SendToMailbox(MessageMailbox::Pet, "Free");
}
