/*
 * Stores any copyable callable behind one signature and calls it through a small table of
 * functions made for its type. The constructor picks the inline or the heap table, and later
 * copies, moves, calls and destruction go through that table without knowing the type. The table
 * pointer is the only record of the state: null means empty, and then the storage bytes mean
 * nothing.
 */
#pragma once
// A callable holder like std::function that keeps callables of up to
// kInline bytes in place, so the callbacks a frame hands out (a tween's
// setter, a turn's completion capturing a handle and a serial) cost no heap
// allocation. Larger callables still work and go to the heap.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Platform {

template <typename Signature> class Function;

template <typename R, typename... Args> class Function<R(Args...)> {
public:
    static constexpr std::size_t kInline = 96;

    Function() = default;
    Function(std::nullptr_t) { }
    // Function itself is shut out here, or copying a non-const Function would pick this template
    // and wrap it in another layer. The copy entry of the table is built for each type, so a
    // move-only callable does not compile.
    template <typename F,
        typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>,
                                        Function> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    Function(F&& f)
    {
        using T = std::decay_t<F>;
        if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
            // A null function or member pointer gives an empty Function, so the bool test stays
            // truthful.
            if (f == nullptr) {
                return;
            }
        } else if constexpr (std::is_constructible_v<bool, const T&>) {
            // std::function and the like can be empty too.
            if (!static_cast<bool>(f)) {
                return;
            }
        }
        // A type whose move may throw goes to the heap whatever its size, because MoveFrom is
        // noexcept and a heap move only hands over a pointer. By size, 96 bytes still fit in place
        // and 104 do not.
        if constexpr (sizeof(T) <= kInline && alignof(T) <= alignof(std::max_align_t)
            && std::is_nothrow_move_constructible_v<T>) {
            ::new (static_cast<void*>(_storage)) T(std::forward<F>(f));
            _ops = &InlineOps<T>::ops;
        } else {
            *reinterpret_cast<T**>(_storage) = new T(std::forward<F>(f));
            _ops = &HeapOps<T>::ops;
        }
    }

    Function(const Function& other) { CopyFrom(other); }
    Function(Function&& other) noexcept { MoveFrom(other); }
    Function& operator=(const Function& other)
    {
        if (this != &other) {
            // The copy is made first, so if it throws this object still holds its old callable.
            Function copy(other);
            Reset();
            MoveFrom(copy);
        }
        return *this;
    }
    Function& operator=(Function&& other) noexcept
    {
        if (this != &other) {
            // The old callable must go first, since the move constructs into the storage as raw
            // bytes. The self check keeps this from destroying the very callable it is about to
            // take.
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    Function& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }
    ~Function() { Reset(); }

    explicit operator bool() const { return _ops != nullptr; }
    friend bool operator==(const Function& f, std::nullptr_t) { return f._ops == nullptr; }

    R operator()(Args... args) const
    {
        // Precondition: not empty, as the table is used without a check. The cast lets a callable
        // with mutable state change it through a const Function.
        return _ops->call(const_cast<unsigned char*>(_storage), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*copy)(const void*, void*);
        // Ends the source's hold as well as filling the target, so the source must not be
        // destroyed afterwards; MoveFrom clears its table for that.
        void (*move)(void*, void*) noexcept;
        void (*destroy)(void*) noexcept;
    };

    template <typename T> struct InlineOps {
        static T& Get(void* s) { return *std::launder(static_cast<T*>(s)); }
        static R Call(void* s, Args&&... args) { return Get(s)(std::forward<Args>(args)...); }
        static void Copy(const void* from, void* to) { ::new (to) T(Get(const_cast<void*>(from))); }
        static void Move(void* from, void* to) noexcept
        {
            ::new (to) T(std::move(Get(from)));
            Get(from).~T();
        }
        static void Destroy(void* s) noexcept { Get(s).~T(); }
        static constexpr Ops ops {&Call, &Copy, &Move, &Destroy};
    };

    template <typename T> struct HeapOps {
        static T*& Get(void* s) { return *static_cast<T**>(s); }
        static R Call(void* s, Args&&... args) { return (*Get(s))(std::forward<Args>(args)...); }
        static void Copy(const void* from, void* to)
        {
            *static_cast<T**>(to) = new T(*Get(const_cast<void*>(from)));
        }
        static void Move(void* from, void* to) noexcept
        {
            *static_cast<T**>(to) = Get(from);
            Get(from) = nullptr;
        }
        static void Destroy(void* s) noexcept { delete Get(s); }
        static constexpr Ops ops {&Call, &Copy, &Move, &Destroy};
    };

    void Reset()
    {
        if (_ops != nullptr) {
            _ops->destroy(_storage);
            _ops = nullptr;
        }
    }
    void CopyFrom(const Function& other)
    {
        if (other._ops != nullptr) {
            // The target must be empty here, as nothing in it is released.
            other._ops->copy(other._storage, _storage);
            _ops = other._ops;
        }
    }
    void MoveFrom(Function& other) noexcept
    {
        if (other._ops != nullptr) {
            other._ops->move(other._storage, _storage);
            _ops = other._ops;
            other._ops = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char _storage[kInline];
    const Ops* _ops = nullptr;
};

} // namespace Platform
