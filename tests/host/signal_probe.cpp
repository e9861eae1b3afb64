// A program for signals_test.py to run under VEXIL: it writes its pid to probe.pid in the
// current directory, waits for SIGINT, SIGTERM, SIGHUP or SIGQUIT, notes every delivery that
// comes within a short while after the first in probe.log (one line "SIGNAL SENDER", the
// sender 0 for the kernel, as for a Ctrl-C typed at the terminal), then ends by the first
// signal as a program without handlers would, but without a core file (the test allows VEXIL
// one, to see that it leaves none). Without a signal it exits with 0 after 15 seconds, or
// after the milliseconds its argument gives.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <initializer_list>

namespace {

const int MAX_NOTES = 16;
volatile sig_atomic_t note_count;
volatile sig_atomic_t note_signal[MAX_NOTES];
volatile sig_atomic_t note_sender[MAX_NOTES];

void on_signal(int signal_number, siginfo_t* info, void*) {
    if (note_count >= MAX_NOTES) return;
    note_signal[note_count] = signal_number;
    note_sender[note_count] = info->si_code == SI_KERNEL ? 0 : info->si_pid;
    note_count = note_count + 1;
}

const char* name_of(int signal_number) {
    return signal_number == SIGINT    ? "INT"
           : signal_number == SIGTERM ? "TERM"
           : signal_number == SIGQUIT ? "QUIT"
                                      : "HUP";
}

void write_file(const char* name, const char* text, int length) {
    char temporary[64];
    snprintf(temporary, sizeof temporary, "%s.new", name);
    int handle = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (handle < 0 || write(handle, text, static_cast<size_t>(length)) != length) _exit(120);
    close(handle);
    rename(temporary, name);  // the test sees the whole file or none
}

void pause_for(long milliseconds) {
    timespec rest = {milliseconds / 1000, milliseconds % 1000 * 1000000};
    while (nanosleep(&rest, &rest) != 0) {}
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction action = {};
    action.sa_sigaction = on_signal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal_number, &action, nullptr);
    rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);

    char text[MAX_NOTES * 24];
    int length = snprintf(text, sizeof text, "%d\n", static_cast<int>(getpid()));
    write_file("probe.pid", text, length);
    long wait_ms = argc > 1 ? atol(argv[1]) : 15000;
    for (long waited = 0; !note_count && waited < wait_ms; waited += 10) pause_for(10);
    if (!note_count) return 0;
    pause_for(300);  // a second delivery of the same request would come meanwhile

    length = 0;
    for (int i = 0; i < note_count; ++i)
        length += snprintf(text + length, sizeof text - static_cast<size_t>(length), "%s %d\n",
                           name_of(note_signal[i]), static_cast<int>(note_sender[i]));
    write_file("probe.log", text, length);
    signal(note_signal[0], SIG_DFL);
    raise(note_signal[0]);
    return 1;
}
