// Mutexes that clang's thread-safety analysis understands, and the
// attributes that say what each one guards. With g++ the attributes are
// empty and the types are plain std::mutex and std::recursive_mutex.
//
//   class Counter {
//    public:
//     void add() EXCLUDES(mutex_) { Lock lock(mutex_); ++count_; }
//    private:
//     Mutex mutex_;
//     int count_ GUARDED_BY(mutex_) = 0;
//   };
//
// A Lock can wait on a std::condition_variable_any, which lets the mutex go
// and takes it again: condition.wait(lock).
#pragma once

#include <mutex>

#if defined(__clang__)
#define THREAD_ANNOTATION(x) __attribute__((x))
#else
#define THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define EXCLUDES(...) THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

namespace orbitweave {

template <class Native>
class CAPABILITY("mutex") BasicMutex {
 public:
  void lock() ACQUIRE() { native_.lock(); }
  void unlock() RELEASE() { native_.unlock(); }

 private:
  Native native_;
};

using Mutex = BasicMutex<std::mutex>;
// Taken again by the thread that holds it: the timer lock, whose listeners
// call back into what takes it.
using RecursiveMutex = BasicMutex<std::recursive_mutex>;

template <class M>
class SCOPED_CAPABILITY BasicLock {
 public:
  explicit BasicLock(M& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~BasicLock() RELEASE() { mutex_.unlock(); }
  BasicLock(const BasicLock&) = delete;
  BasicLock& operator=(const BasicLock&) = delete;

  // For std::condition_variable_any, which holds the mutex again on return.
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

 private:
  M& mutex_;
};

using Lock = BasicLock<Mutex>;
using RecursiveLock = BasicLock<RecursiveMutex>;

}  // namespace orbitweave
