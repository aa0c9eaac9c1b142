#pragma once
// Threads that take no signals: the program's handlers and its waits for input belong to
// the main thread, so that a stop asked for always cuts the main thread's wait short.

#include <signal.h>

#include <pthread.h>

namespace vorkel {

// While one lives, the calling thread blocks every signal, so that the threads it starts
// meanwhile begin with all of them blocked; the mask is put back as it ends (a signal
// that came meanwhile is taken then).
class NewThreadsTakeNoSignals {
 public:
  NewThreadsTakeNoSignals() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~NewThreadsTakeNoSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  NewThreadsTakeNoSignals(const NewThreadsTakeNoSignals&) = delete;
  NewThreadsTakeNoSignals& operator=(const NewThreadsTakeNoSignals&) = delete;

 private:
  sigset_t before_;
};

}  // namespace vorkel
