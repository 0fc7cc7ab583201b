// runInOrder: work on several threads, told in the order of the items whatever
// order the work ends in.
#include "ParallelInOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace esiti {
namespace {

TEST(ParallelInOrder, ItemsAreToldInTheirOrderWhateverOrderTheyEndIn)
{
    // One thread gives the plain run in sequence, two and four let later items end before earlier
    // ones. The order told must be the same for all three.
    for (unsigned threads : {1u, 2u, 4u}) {
        std::vector<std::string> told;
        // The counters are atomic because the work runs on several threads. The vector told has no
        // lock, so the test relies on the two telling callbacks never running at the same time.
        std::atomic<int> running = 0;
        std::atomic<int> mostRunning = 0;
        runInOrder(
            12, threads,
            [&](std::size_t i) {
                mostRunning = std::max(mostRunning.load(), ++running);
                // The first items end last.
                std::this_thread::sleep_for(std::chrono::milliseconds(i < 3 ? 30 : 1));
                --running;
            },
            [&](std::size_t i) { told.push_back("first " + std::to_string(i)); },
            [&](std::size_t i) { told.push_back("done " + std::to_string(i)); });
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < 12; ++i) {
            // The two messages of an item stay together: "done 0" comes before "first 1", even if
            // item 1 has long been worked.
            expected.push_back("first " + std::to_string(i));
            expected.push_back("done " + std::to_string(i));
        }
        EXPECT_EQ(told, expected) << threads << " threads";
        EXPECT_LE(mostRunning.load(), static_cast<int>(threads));
    }
}

TEST(ParallelInOrder, AFailureIsThrownOnceEveryThreadHasStopped)
{
    std::atomic<int> worked = 0;
    std::vector<std::size_t> done;
    EXPECT_THROW(runInOrder(
                     50, 2,
                     [&](std::size_t i) {
                         ++worked;
                         if (i == 3)
                             throw std::runtime_error("no");
                     },
                     [](std::size_t) {}, [&](std::size_t i) { done.push_back(i); }),
        std::runtime_error);
    // Item 3 throws, so just the three before it are told as done. Item 4 may already have been
    // worked by the other thread, but it must not be told.
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_LT(worked.load(), 50); // the others stop
}

} // namespace
} // namespace esiti
