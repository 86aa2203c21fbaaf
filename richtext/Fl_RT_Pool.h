// Memory for the small records a document holds one of per character (the character objects and
// the list nodes of the paragraphs), handed out from large blocks. Each record then costs its own
// size and nothing besides, and making a side of megabytes asks the system for a few hundred blocks
// instead of millions of small pieces. The blocks are given back once no record of them is in use.
//
// Under AddressSanitizer every record is an ordinary allocation, so that a record used after it was
// freed is still reported.
#ifndef Fl_RT_Pool_H
#define Fl_RT_Pool_H

#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define FL_RT_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FL_RT_POOL_OFF 1
#endif
#endif

class Fl_RT_Pool
{
    const size_t size_;
    void *free_ = nullptr;
    char *next_ = nullptr, *end_ = nullptr;
    size_t live_ = 0;
    size_t held_ = 0;
    std::vector<char *> blocks_;
    std::atomic<bool> busy_{false};

    void lock()
    {
        while (busy_.exchange(true, std::memory_order_acquire)) {
        }
    }
    void unlock() { busy_.store(false, std::memory_order_release); }
    void grow();
    void releaseall();
    static bool holds();
    static void registerpool(Fl_RT_Pool *p);

  public:
    explicit Fl_RT_Pool(size_t size) : size_(size < sizeof(void *) ? sizeof(void *) : size) {}
    Fl_RT_Pool(const Fl_RT_Pool &) = delete;
    Fl_RT_Pool &operator=(const Fl_RT_Pool &) = delete;

    void *get()
    {
#ifdef FL_RT_POOL_OFF
        return ::operator new(size_);
#else
        lock();
        void *p;
        if (free_) {
            p = free_;
            free_ = *static_cast<void **>(p);
        } else {
            if (next_ == end_) grow();
            p = next_;
            next_ += size_;
        }
        live_++;
        unlock();
        return p;
#endif
    }
    void put(void *p)
    {
#ifdef FL_RT_POOL_OFF
        ::operator delete(p);
#else
        if (!p) return;
        lock();
        *static_cast<void **>(p) = free_;
        free_ = p;
        if (--live_ == 0 && !holds()) releaseall();
        unlock();
#endif
    }
    // While one is alive, pools keep their blocks when their last record is freed: a document
    // destroyed only to be made again at once (undo, redo) then reuses its memory instead of
    // having the system clear it anew.
    class Hold
    {
      public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
    };

    // Records in use, and the bytes of the blocks held.
    size_t live() const
    {
        return live_;
    }
    size_t held() const
    {
        return held_;
    }

    // The pool of records of a size, one per size for the whole process. It is never destroyed, so
    // that records freed while the program ends still find it.
    template <size_t N> static Fl_RT_Pool &of()
    {
        static Fl_RT_Pool *pool = [] {
            Fl_RT_Pool *p = new Fl_RT_Pool(N);
            registerpool(p);
            return p;
        }();
        return *pool;
    }
};

// An allocator for containers whose elements are made one at a time (the nodes of a list).
template <class T> struct Fl_RT_Pool_Allocator {
    typedef T value_type;
    Fl_RT_Pool_Allocator() = default;
    template <class U> Fl_RT_Pool_Allocator(const Fl_RT_Pool_Allocator<U> &) {}
    T *allocate(size_t n)
    {
        if (n == 1) return static_cast<T *>(Fl_RT_Pool::of<sizeof(T)>().get());
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }
    void deallocate(T *p, size_t n)
    {
        if (n == 1)
            Fl_RT_Pool::of<sizeof(T)>().put(p);
        else
            ::operator delete(p);
    }
    template <class U> bool operator==(const Fl_RT_Pool_Allocator<U> &) const { return true; }
    template <class U> bool operator!=(const Fl_RT_Pool_Allocator<U> &) const { return false; }
};

#endif
