/*
 * A small host application of the frogpet game, in C: it starts the game on
 * a storage folder, answers the game's commands as a host application would
 * (the user serial for "GetDeviceInfo", coins for "GetGold" and
 * "GetLastGold"), runs its frames and stops it.
 *
 *   frogpet-host-c STORAGE [SERIAL [COINS [FRAMES [PACKAGE]]]]
 *
 * PACKAGE is the game's package folder (holding assets/); by default the one
 * installed with the library, as its CMake package or frogpet.pc names it.
 * Exit 0 when every call succeeded and the game asked for the three
 * commands; the coins are then saved in STORAGE/data.sqlite.
 */
#include <frogpet/frogpet.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef FROGPET_HOST_PACKAGE
#define FROGPET_HOST_PACKAGE ""
#endif

struct host {
    const char* serial;
    long coins;
    int asked_serial, asked_gold, asked_last_gold, asked_close;
    int failed;
};

/* The game sends JSON objects keyed by "cmd"; a real host would use its JSON
 * reader, this one looks for the command's name. */
static int names(const char* text, size_t length, const char* command) {
    char quoted[64];
    const int n = snprintf(quoted, sizeof quoted, "\"%s\"", command);
    if (n <= 0 || (size_t)n >= sizeof quoted || (size_t)n > length) return 0;
    for (size_t i = 0; i + (size_t)n <= length; ++i) {
        if (memcmp(text + i, quoted, (size_t)n) == 0) return 1;
    }
    return 0;
}

static void answer(struct host* host, const char* text) {
    const int code = frogpet_app_msg(text, strlen(text));
    if (code != FROGPET_OK) {
        fprintf(stderr, "host-c: the game refused %s: %s\n", text, frogpet_result_name(code));
        host->failed = 1;
    }
}

/* Called from inside frogpet_step, on the stepping thread; the answers are
 * queued and reach the game at the start of the next frame, in order. */
static int on_command(void* user, const char* text, size_t length) {
    struct host* host = user;
    char reply[256];
    printf("host-c: the game sent %.*s\n", (int)length, text);
    if (names(text, length, "GetDeviceInfo")) {
        host->asked_serial = 1;
        snprintf(reply, sizeof reply, "{\"cmd\":\"GetDeviceInfo\",\"sn\":\"%s\"}", host->serial);
        answer(host, reply);
    } else if (names(text, length, "GetLastGold")) {
        host->asked_last_gold = 1;
        answer(host, "{\"cmd\":\"GetLastGold\",\"value\":0}");
    } else if (names(text, length, "GetGold")) {
        host->asked_gold = 1;
        snprintf(reply, sizeof reply, "{\"cmd\":\"GetGold\",\"value\":%ld}", host->coins);
        answer(host, reply);
    } else if (names(text, length, "appWindow")) {
        host->asked_close = 1;
    }
    return 0;
}

static void on_log(void* user, int level, const char* text, size_t length) {
    (void)user;
    fprintf(stderr, "[%s] %.*s\n", level >= 2 ? "error" : level == 1 ? "info" : "debug", (int)length, text);
}

static int check(int code, const char* call) {
    if (code == FROGPET_OK) return 1;
    fprintf(stderr, "host-c: %s: %s\n", call, frogpet_result_name(code));
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 6) {
        fprintf(stderr, "usage: %s STORAGE [SERIAL [COINS [FRAMES [PACKAGE]]]]\n", argv[0]);
        return 2;
    }
    const char* storage = argv[1];
    struct host host = {argc > 2 ? argv[2] : "host-c", argc > 3 ? atol(argv[3]) : 25, 0, 0, 0, 0, 0};
    const int frames = argc > 4 ? atoi(argv[4]) : 60;
    const char* package = argc > 5 ? argv[5] : FROGPET_HOST_PACKAGE;

    frogpet_set_log(on_log, NULL);
    if (!check(frogpet_start(storage, package, 60, on_command, &host), "frogpet_start")) return 1;
    int ok = 1;
    /* One frame at a time, as a host's frame loop would call it. */
    for (int i = 0; ok && i < frames && !host.asked_close; ++i) ok = check(frogpet_step(1), "frogpet_step");
    ok = check(frogpet_stop(), "frogpet_stop") && ok;
    frogpet_set_log(NULL, NULL);

    if (!host.asked_serial || !host.asked_gold || !host.asked_last_gold) {
        fprintf(stderr, "host-c: the game did not ask for the serial and the coins\n");
        ok = 0;
    }
    printf("host-c: %d frames run, %ld coins reported for %s\n", frames, host.coins, host.serial);
    return ok && !host.failed ? 0 : 1;
}
