/*
 * libfrogpet: the whole game as a shared library, for a host application
 * that starts it, drives its frames and talks to it in JSON command texts.
 *
 * One game per process. The host calls, from its own threads:
 *
 *   frogpet_start("/data/user/0/app/files", "/data/app/frogpet", 60, host_fn, host_data);
 *   frogpet_step(1);                         // once per frame, on the host's frame thread
 *   frogpet_app_msg(text, strlen(text));     // a host command, from any thread
 *   frogpet_stop();                          // when the game asked to close ("appWindow")
 *
 * The host steps the game itself: the game runs its frames on the thread
 * that calls frogpet_step, and every command the game sends reaches the host
 * on that thread, from inside frogpet_step. Start, steps and stop may come
 * from different threads (start on one, frames on another), one at a time. A host text given to
 * frogpet_app_msg is queued and handed to the game at the start of the next
 * frame, in the order received; the game drops a text that is not a JSON
 * object of text values or not valid UTF-8, writing the reader's error line.
 * Texts queued before the first frame reach the game at the start of the
 * second, once the first frame has set the game up to receive them. The
 * queue is bounded (FROGPET_QUEUE_FULL), and a frame takes at most 256
 * texts (and 4 MiB past the first text) from it; the rest wait for the next.
 *
 * Every call returns one of the FROGPET_ codes below and writes a log line
 * when it refuses. Calls before start or after stop return
 * FROGPET_NOT_RUNNING. frogpet_start and frogpet_stop wait for a frame that
 * runs on another thread; frogpet_step does not wait (FROGPET_BUSY). From
 * inside a frame (the host's command handler), frogpet_step and
 * frogpet_start are refused (FROGPET_REENTRANT) and frogpet_stop takes effect
 * when that frame ends (FROGPET_STOP_DEFERRED); frogpet_app_msg is fine.
 *
 * The Java binding (frogpet.FrogpetGame) calls the same game; its commands
 * go to the Java host through "com.company.product.OverrideVeldtActivity"
 * ("instance", "VeldtMsg(String)").
 */
#ifndef FROGPET_H
#define FROGPET_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    FROGPET_OK = 0,
    FROGPET_NOT_RUNNING = 1,     /* before start, after stop, or a stop is pending */
    FROGPET_ALREADY_RUNNING = 2, /* start while a game runs */
    FROGPET_BUSY = 3,            /* step while another thread runs a frame */
    FROGPET_REENTRANT = 4,       /* step or start from inside a frame */
    FROGPET_STOP_DEFERRED = 5,   /* stop from inside a frame: done when the frame ends */
    FROGPET_START_FAILED = 6,    /* the scene could not be loaded (see the log) */
    FROGPET_BAD_ARGUMENT = 7,    /* a null or empty folder, a frame rate <= 0, frames < 0 */
    FROGPET_FAILED = 8,          /* an unexpected failure inside the game (see the log) */
    FROGPET_QUEUE_FULL = 9,      /* app_msg: 4096 texts or 16 MiB already wait for the next
                                    frame (or no memory for this one); not queued, nothing
                                    allocated; step, then send it again */
    FROGPET_STORAGE_IN_USE = 10  /* start: another game (in this process or another) runs on
                                    the storage folder; the log line names the folder */
};

/* Receives one command text (UTF-8, `length` bytes, not NUL-terminated)
 * from the game. Returns 0 when the host took it; any other value is logged
 * as a failed send, and the command is lost. */
typedef int (*frogpet_host_fn)(void* user, const char* text, size_t length);

/* Receives one log line (UTF-8, `length` bytes); level 0 debug, 1 info,
 * 2 error. Called on whichever thread wrote the line, one line at a time;
 * it must not call back into the library. */
typedef void (*frogpet_log_fn)(void* user, int level, const char* text, size_t length);

/* Starts the game headless: player files in `storage` (created when
 * missing), assets read from `package`, `frame_rate` frames per second of
 * game time for each step. `host` NULL: the commands go to the Java host. */
int frogpet_start(const char* storage, const char* package, double frame_rate, frogpet_host_fn host,
                  void* host_data);

/* Runs `frames` frames of 1 / frame_rate seconds each (0 is allowed). */
int frogpet_step(int frames);

/* Queues one host command text of `length` bytes (any bytes). */
int frogpet_app_msg(const char* text, size_t length);

/* Tears the game down; the storage keeps what was saved. */
int frogpet_stop(void);

/* The name of a code ("FROGPET_OK", ...); "unknown" for any other value. */
const char* frogpet_result_name(int code);

/* Every log line of the game also goes to `fn` (NULL: to none). The console
 * keeps its own threshold (FROGPET_LOG). */
void frogpet_set_log(frogpet_log_fn fn, void* user);

#ifdef __cplusplus
}
#endif

#endif
