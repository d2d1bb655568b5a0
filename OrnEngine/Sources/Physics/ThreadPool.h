#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Dyn {

// The pool's unit of work.
class Task
{
public:
    virtual ~Task() = default;
    virtual void Run() = 0;

    int32_t slot = 0;
};

// Worker threads running batches of tasks; the submitter blocks until its batch has run. Each
// pool has its own stop flag and joins its workers when it stops.
class ThreadPool
{
public:
    static constexpr int kBatchSlots = 100;
    static constexpr int kMaxQueued = 1000;

    explicit ThreadPool(int32_t numThreads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void SetNumThreads(uint32_t n);
    uint32_t GetNumThreads() const { return m_numThreads; }
    // Runs tasks[0..n-1] and returns when all have finished; n <= 0 returns at once.
    void AddTasks(Task* const* tasks, int32_t n);

    struct Impl;

private:
    void StopWorkers();

    uint32_t m_numThreads = 0;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Dyn
