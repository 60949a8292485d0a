// A small fork-join loop over numbered pieces.
#include "molecule/ParallelFor.h"

#include <sched.h>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

size_t UsableCores() {
    // hardware_concurrency counts every core of the machine, also those taskset or a container
    // keeps this process off; more threads than usable cores only contend.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

bool ParallelFor(size_t threads, size_t pieces,
                 const std::function<bool(size_t piece, size_t worker)>& work) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::exception_ptr thrown;
    const auto run = [&](size_t worker) {
        for (size_t piece = next++; piece < pieces && !failed; piece = next++) {
            try {
                if (!work(piece, worker)) {
                    failed = true;
                }
            } catch (...) {
                // Kept for the calling thread: out of memory on a helper must not end the
                // process, and the caller tells it from a file that cannot be read.
                const std::lock_guard<std::mutex> hold(errorLock);
                if (!thrown) {
                    thrown = std::current_exception();
                }
                failed = true;
            }
        }
    };
    const size_t used = std::max<size_t>(1, std::min(threads, pieces));
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(used - 1);
        for (size_t w = 1; w < used; ++w) {
            helpers.emplace_back(run, w);
        }
    } catch (const std::exception&) {
        // No thread (or no room for one) to be had: the threads already started and this one
        // do the work.
    }
    run(0);
    for (std::thread& t : helpers) {
        t.join();
    }
    if (thrown) {
        std::rethrow_exception(thrown);
    }
    return !failed;
}
