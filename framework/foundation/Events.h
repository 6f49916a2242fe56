#pragma once

#include <concepts>
#include <cstring>
#include <type_traits>
#include <vector>

// Bound callbacks and the lists that fire them. A delegate binds one member function to one object; an event is an
// ordered list of delegates, all called when it fires. The application driver owns the two events in use (one
// without arguments, fired when the application becomes active or enters the background, and one that offers a URL
// to open), the telemetry manager adds and removes its handlers on them, and the application delegate fires them.
// Events are changed and fired on the main thread only.

namespace Kavo {

/// The value a delegate is made from: the object (not owned) and the member function to call on it.
template <typename Class, typename Method>
struct DelegateBinding {
    Class* mObject;
    Method mMethod;
};

namespace detail {

/// The class that declares a member: a delegate keeps its object as a pointer to that class, so that the same
/// object and member bound through a derived-class pointer and through a base-class pointer are one binding.
template <typename Method>
struct MemberClass;
template <typename Member, typename Class>
struct MemberClass<Member Class::*> {
    using Type = Class;
};

}  // namespace detail

/// The record DelegateBase::Invoke fills for a caller that asks for the result: a tag of 0, then the value.
template <typename Ret>
struct DelegateResult {
    int mTag = -1;
    Ret mValue{};
};

/// The argument record DelegateBase::Invoke reads for a delegate that takes one argument.
template <typename Arg>
struct DelegateArguments {
    Arg mArg;
};

/// A bound member function with the call erased from its type. The member function is kept as the platform's
/// pointer-to-member value (an address, or for a virtual function a table offset, with an object adjustment), so
/// that a virtual member calls the override of the object's dynamic class; the invoker is a plain function made for
/// the object's class and the member's signature, which turns the value back and calls it.
class DelegateBase {
public:
    virtual ~DelegateBase() = default;

    /// Calls the bound member. `arguments` points at the argument record of the delegate's kind (none for
    /// Delegate0, a DelegateArguments<Arg> for Delegate1wRet); `result`, when not null, at a DelegateResult of its
    /// result type (int for Delegate0, which stores 0). The records must be of those types: they are not checked.
    virtual void Invoke(const void* arguments, void* result) const = 0;

    /// Same kind of delegate, same member function, same object, same enabled flag.
    bool operator==(const DelegateBase& other) const {
        return mInvoker == other.mInvoker && mObject == other.mObject && mEnabled == other.mEnabled &&
               std::memcmp(mMethod, other.mMethod, sizeof(mMethod)) == 0;
    }

protected:
    using Invoker = void (*)();  // cast back to the concrete kind's invoker type before it is called

    // Every pointer to member function has this size on the platform's ABI; the binding asserts it.
    static constexpr size_t kMethodSize = 2 * sizeof(void*);

    template <typename Method>
    using Owner = typename detail::MemberClass<Method>::Type;

    template <typename Class, typename Method>
    void Bind(const DelegateBinding<Class, Method>& binding, Invoker invoker) {
        static_assert(sizeof(Method) == kMethodSize, "a pointer to member function of an unexpected size");
        std::memcpy(mMethod, &binding.mMethod, sizeof(Method));
        // Converted to the declaring class first, which moves the pointer to that base inside the object.
        const Owner<Method>* owner = binding.mObject;
        mObject = const_cast<Owner<Method>*>(owner);
        mEnabled = true;
        mInvoker = invoker;
    }

    template <typename Method>
    Method MethodAs() const {
        Method method;
        std::memcpy(&method, mMethod, sizeof(Method));
        return method;
    }

    alignas(void*) unsigned char mMethod[kMethodSize] = {};
    void* mObject = nullptr;
    bool mEnabled = false;
    Invoker mInvoker = nullptr;
};

/// A bound member function without arguments and without result.
class Delegate0 : public DelegateBase {
public:
    template <typename Class, typename Method>
    requires std::invocable<Method, Class*>
    explicit Delegate0(const DelegateBinding<Class, Method>& binding) {
        Bind(binding, reinterpret_cast<Invoker>(&Call<Owner<Method>, Method>));
    }

    void operator()() const { reinterpret_cast<CallType>(mInvoker)(*this); }

    void Invoke(const void*, void* result) const override {
        (*this)();
        if (result != nullptr) *static_cast<DelegateResult<int>*>(result) = DelegateResult<int>{0, 0};
    }

private:
    using CallType = void (*)(const Delegate0&);

    template <typename Class, typename Method>
    static void Call(const Delegate0& self) {
        auto* object = static_cast<Class*>(self.mObject);
        (object->*self.MethodAs<Method>())();
    }
};

/// A bound member function with one argument and a result; the instance in use is
/// Delegate1wRet<bool, const KavoURL&>.
template <typename Ret, typename Arg>
class Delegate1wRet : public DelegateBase {
public:
    template <typename Class, typename Method>
    requires std::is_invocable_r_v<Ret, Method, Class*, Arg>
    explicit Delegate1wRet(const DelegateBinding<Class, Method>& binding) {
        Bind(binding, reinterpret_cast<Invoker>(&Call<Owner<Method>, Method>));
    }

    Ret operator()(Arg arg) const { return reinterpret_cast<CallType>(mInvoker)(*this, static_cast<Arg>(arg)); }

    void Invoke(const void* arguments, void* result) const override {
        const auto& record = *static_cast<const DelegateArguments<Arg>*>(arguments);
        Ret value = (*this)(static_cast<Arg>(record.mArg));
        if (result != nullptr) *static_cast<DelegateResult<Ret>*>(result) = DelegateResult<Ret>{0, value};
    }

private:
    using CallType = Ret (*)(const Delegate1wRet&, Arg);

    template <typename Class, typename Method>
    static Ret Call(const Delegate1wRet& self, Arg arg) {
        auto* object = static_cast<Class*>(self.mObject);
        return (object->*self.template MethodAs<Method>())(static_cast<Arg>(arg));
    }
};

namespace detail {

// The list both event kinds keep. A delegate of the list is invoked from a copy taken before the first call, so a
// handler may add or remove handlers, itself included, and the change counts from the next Invoke on.
template <typename Delegate>
class DelegateList {
public:
    size_t Count() const { return mDelegates.size(); }

    void Add(const Delegate& delegate, bool atFront) {
        if (atFront) {
            mDelegates.insert(mDelegates.begin(), delegate);
        } else {
            mDelegates.push_back(delegate);
        }
    }

    /// Erases every equal entry and keeps the order of the rest.
    void Remove(const Delegate& delegate) { std::erase(mDelegates, delegate); }

    std::vector<Delegate> Snapshot() const { return mDelegates; }

    void Reserve(size_t capacity) { mDelegates.reserve(capacity); }

private:
    std::vector<Delegate> mDelegates;
};

}  // namespace detail

/// An ordered list of delegates without arguments, all called when it fires. Adding a pair twice keeps two entries.
class Event0 {
public:
    template <typename Class, typename Method>
    void Add(Class* object, Method method, bool atFront = false) {
        mList.Add(Delegate0(DelegateBinding<Class, Method>{object, method}), atFront);
    }

    template <typename Class, typename Method>
    void Remove(Class* object, Method method) {
        mList.Remove(Delegate0(DelegateBinding<Class, Method>{object, method}));
    }

    size_t Count() const { return mList.Count(); }

    /// Calls every delegate in order, as the list stood when the call began.
    void Invoke() const {
        for (const Delegate0& delegate : mList.Snapshot()) delegate();
    }

private:
    detail::DelegateList<Delegate0> mList;
};

/// An ordered list of delegates that take one argument and answer a bool, all called when it fires; the instance
/// in use is Event1wRet<8, bool, const KavoURL&>, whose handlers say whether they opened the URL. `Capacity` is the
/// number of entries room is made for at the first Add.
template <int Capacity, typename Ret, typename Arg>
class Event1wRet {
public:
    template <typename Class, typename Method>
    void Add(Class* object, Method method, bool atFront = false) {
        if (mList.Count() == 0) mList.Reserve(Capacity);
        mList.Add(Delegate(DelegateBinding<Class, Method>{object, method}), atFront);
    }

    template <typename Class, typename Method>
    void Remove(Class* object, Method method) {
        mList.Remove(Delegate(DelegateBinding<Class, Method>{object, method}));
    }

    size_t Count() const { return mList.Count(); }

    /// Calls every delegate in order with the argument, always all of them (a true answer does not stop the rest),
    /// and answers whether any answered true; an empty event answers false.
    bool Invoke(Arg arg) const {
        bool any = false;
        for (const Delegate& delegate : mList.Snapshot()) {
            if (static_cast<bool>(delegate(static_cast<Arg>(arg)))) any = true;
        }
        return any;
    }

private:
    using Delegate = Delegate1wRet<Ret, Arg>;
    detail::DelegateList<Delegate> mList;
};

}  // namespace Kavo
