// The keys of the window front end, listed once for the hint the window
// shows on its first seconds and for --help.
#pragma once

namespace fp {

// G and I stand in for the host reporting coins (the window mode's key hook, app/RunModes.cpp).
inline constexpr const char* kWindowKeysHint = "G 金币+10 · I 虫子 · F1 控制台 · Esc 返回";
inline constexpr const char* kWindowKeysHelp =
    "Keys in the window:\n"
    "  G    the host reports 10 coins earned (GetGold)\n"
    "  I    the host reports 30 coins for insects (GetLastGold)\n"
    "  F1   the debug console (also `)\n"
    "  Esc  back: answers the panel on top, else asks to quit (Android's back key too)\n";
// Seconds the hint stays, the last of them fading out.
inline constexpr float kWindowKeysHintSeconds = 6;

}  // namespace fp
