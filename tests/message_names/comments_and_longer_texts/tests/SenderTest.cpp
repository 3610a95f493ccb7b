// Checks the sent name against literal text, not the catalogue constant.
void ReleaseTest() {
    Expect(sent.name == "Free");
}
