#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace esiti {

// Runs work(i) for every i below `count` on up to `threads` threads, and on the
// calling thread, in the order of i: first(i) once every done before it is over
// (work(i) may be under way, or not begun), then done(i) once work(i) is over
// too. What is told in that order never depends on timing. Work runs at most
// twice `threads` items ahead of the last one done, so that what waits to be
// told stays small. The first exception of any is thrown once every thread has
// stopped, after the items before it are told.
template <typename Work, typename First, typename Done>
void runInOrder(std::size_t count, unsigned threads, Work work, First first, Done done)
{
    threads = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), count));
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            first(i);
            work(i);
            done(i);
        }
        return;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> finished(count, 0);
    std::size_t next = 0;
    std::size_t told = 0;
    std::exception_ptr failure;
    const std::size_t ahead = 2 * std::size_t(threads);
    auto fail = [&](std::exception_ptr error) {
        const std::lock_guard lock(mutex);
        if (!failure)
            failure = error;
    };
    auto worker = [&] {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return failure || next >= count || next < told + ahead; });
                if (failure || next >= count)
                    return;
                i = next++;
            }
            bool failed = false;
            try {
                work(i);
            } catch (...) {
                fail(std::current_exception());
                failed = true;
            }
            {
                const std::lock_guard lock(mutex);
                finished[i] = failed ? 2 : 1;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    while (told < count) {
        try {
            first(told);
        } catch (...) {
            fail(std::current_exception());
            break;
        }
        {
            // The items begun before a failure are still told, up to the one that failed.
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return finished[told] || (failure && told >= next); });
            if (finished[told] != 1)
                break;
        }
        try {
            done(told);
        } catch (...) {
            fail(std::current_exception());
            break;
        }
        {
            const std::lock_guard lock(mutex);
            ++told;
        }
        changed.notify_all();
    }
    changed.notify_all();
    for (std::thread& thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace esiti
