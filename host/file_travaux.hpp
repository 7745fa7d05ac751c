#pragma once
// One worker thread that runs submitted work one item at a time, in submission order.
// Host commands run here, off the window's thread, so that a command waiting for the
// sharing server's lock or writing a large file never freezes the window, and two
// commands sent in order by the page are also carried out in that order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velkor {

class FileTravaux {
  public:
    FileTravaux();
    // Finishes the work already submitted, then stops the thread.
    ~FileTravaux();
    FileTravaux(const FileTravaux&) = delete;
    FileTravaux& operator=(const FileTravaux&) = delete;

    void soumettre(std::function<void()> travail);

  private:
    void boucle();

    std::mutex verrou_;
    std::condition_variable signal_;
    std::deque<std::function<void()>> file_;
    bool arret_ = false;
    std::thread fil_;
};

} // namespace velkor
