/*
 * Runs submitted work on one thread in FIFO order. soumettre queues under the lock and wakes the
 * thread, which runs one item at a time outside the lock.
 */
#include "host/file_travaux.hpp"

namespace velkor {

FileTravaux::FileTravaux() : fil_([this] { boucle(); }) {}

FileTravaux::~FileTravaux() {
    {
        std::lock_guard garde(verrou_);
        arret_ = true;
    }
    signal_.notify_one();
    fil_.join();
}

void FileTravaux::soumettre(std::function<void()> travail) {
    {
        std::lock_guard garde(verrou_);
        file_.push_back(std::move(travail));
    }
    signal_.notify_one();
}

void FileTravaux::boucle() {
    for (;;) {
        std::function<void()> travail;
        {
            std::unique_lock garde(verrou_);
            signal_.wait(garde, [this] { return arret_ || !file_.empty(); });
            // Reached only when stopping with an empty queue, so work queued before destruction
            // still runs.
            if (file_.empty()) return;
            travail = std::move(file_.front());
            file_.pop_front();
        }
        travail();
    }
}

} // namespace velkor
