#include "host/file_travaux.hpp"

#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace velkor {
namespace {

// What the items ran, read only once the queue is destroyed (its destructor joins the
// worker, so every write happened before).
struct Trace {
    std::vector<int> ordre;
    std::vector<std::thread::id> fils;
};

TEST(FileTravaux, UnSeulFilDansLOrdreDeSoumission) {
    constexpr int nombre = 500;
    Trace trace;
    {
        FileTravaux file;
        for (int i = 0; i < nombre; ++i)
            file.soumettre([&trace, i] {
                trace.ordre.push_back(i);
                trace.fils.push_back(std::this_thread::get_id());
            });
    }
    ASSERT_EQ(trace.ordre.size(), static_cast<std::size_t>(nombre));
    for (int i = 0; i < nombre; ++i)
        EXPECT_EQ(trace.ordre[i], i);
    for (const auto& fil : trace.fils) {
        EXPECT_EQ(fil, trace.fils.front());
        EXPECT_NE(fil, std::this_thread::get_id());
    }
}

TEST(FileTravaux, LaDestructionFinitLeTravailDejaSoumis) {
    constexpr int nombre = 200;
    Trace trace;
    std::promise<void> liberation;
    {
        FileTravaux file;
        // The first item holds the worker until everything else is queued, so the queue is
        // destroyed with items still waiting behind the one that runs.
        file.soumettre([&trace, attente = liberation.get_future().share()] {
            attente.wait();
            trace.ordre.push_back(-1);
        });
        for (int i = 0; i < nombre; ++i)
            file.soumettre([&trace, i] { trace.ordre.push_back(i); });
        liberation.set_value();
    }
    ASSERT_EQ(trace.ordre.size(), static_cast<std::size_t>(nombre + 1));
    EXPECT_EQ(trace.ordre.front(), -1);
    for (int i = 0; i < nombre; ++i)
        EXPECT_EQ(trace.ordre[static_cast<std::size_t>(i) + 1], i);
}

} // namespace
} // namespace velkor
