/*
 * Checks events, which keep an ordered list of object and method bindings, and the delegates that
 * hold one such binding. Listeners write every call into a log shared by reference, so a test can
 * compare the order of calls as a list of strings. Remove finds entries by object and method
 * together, including when the object is named through another base. Bindings are made from plain
 * object pointers, so the tests keep their listeners alive as locals while events are invoked.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/Events.h"
#include "framework/foundation/Url.h"

namespace {

using UrlEvent = Kavo::Event1wRet<8, bool, const KavoURL&>;
using UrlDelegate = Kavo::Delegate1wRet<bool, const KavoURL&>;

// A listener that writes down every call into a shared log.
class Listener {
public:
    // The log is held by reference and must outlive the listener; handles is the answer that
    // OpenUrl will give.
    Listener(std::vector<std::string>& log, std::string name, bool handles = false)
        : mLog(log), mName(std::move(name)), mHandles(handles) {}
    virtual ~Listener() = default;

    void Activated() { mLog.push_back(mName); }
    void Backgrounded() { mLog.push_back(mName + " bg"); }
    virtual void Hook() { mLog.push_back(mName + " base hook"); }
    bool OpenUrl(const KavoURL& url) {
        mLog.push_back(mName + " " + url.GetScheme());
        return mHandles;
    }
    // A const method, so that binding one is covered too; its false never claims the URL.
    bool Peek(const KavoURL&) const {
        mLog.push_back(mName + " peek");
        return false;
    }

protected:
    std::vector<std::string>& mLog;
    std::string mName;
    bool mHandles;
};

class Derived : public Listener {
public:
    using Listener::Listener;
    void Hook() override { mLog.push_back(mName + " derived hook"); }
};

// A listener that is not the first base of its object, so that a pointer to it differs from one to the whole.
struct Counter {
    // The virtual destructor and the count give this base a size, which puts the Listener part of
    // a Service at another address than the whole.
    virtual ~Counter() = default;
    int mCount = 0;
};
class Service : public Counter, public Listener {
public:
    using Listener::Listener;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(Event0, CallsEveryHandlerInOrderWithFrontInsertions) {
    Log log;
    Listener a(log, "a"), b(log, "b"), c(log, "c");
    Kavo::Event0 event;
    event.Invoke();
    EXPECT_TRUE(log.empty());

    event.Add(&a, &Listener::Activated);
    event.Add(&b, &Listener::Activated);
    // The last argument puts the entry at the front, so c is called before a and b.
    event.Add(&c, &Listener::Activated, true);
    event.Add(&a, &Listener::Backgrounded);
    EXPECT_EQ(event.Count(), 4u);
    event.Invoke();
    EXPECT_EQ(log, (Log{"c", "a", "b", "a bg"}));
}

TEST(Event0, RemoveErasesEveryEqualEntryAndNothingElse) {
    Log log;
    Listener a(log, "a"), b(log, "b");
    Kavo::Event0 event;
    event.Add(&a, &Listener::Activated);
    event.Add(&b, &Listener::Activated);
    event.Add(&a, &Listener::Activated);
    event.Add(&a, &Listener::Backgrounded);
    // Both the object and the method must match: b is in the list, but with another method.
    event.Remove(&b, &Listener::Backgrounded);  // never added
    event.Remove(&a, &Listener::Hook);          // never added
    EXPECT_EQ(event.Count(), 4u);
    // This binding was added twice and one call takes both, so the count falls from 4 to 2.
    event.Remove(&a, &Listener::Activated);
    EXPECT_EQ(event.Count(), 2u);
    event.Invoke();
    EXPECT_EQ(log, (Log{"b", "a bg"}));
}

TEST(Event0, AVirtualMemberCallsTheOverrideOfTheObject) {
    Log log;
    Derived d(log, "d");
    Listener plain(log, "p");
    Kavo::Event0 event;
    event.Add(static_cast<Listener*>(&d), &Listener::Hook);
    event.Add(&plain, &Listener::Hook);
    event.Invoke();
    EXPECT_EQ(log, (Log{"d derived hook", "p base hook"}));
    // The plain listener shares the method but is another object, so its entry stays.
    event.Remove(static_cast<Listener*>(&d), &Listener::Hook);
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event0, ABindingThroughADerivedPointerIsTheSameAsThroughItsBase) {
    Log log;
    Service service(log, "s");
    Derived derived(log, "d");
    Kavo::Event0 event;
    // The method belongs to Listener while the pointer is to the Service. The address must be
    // shifted to the Listener part, or the call would work on the wrong bytes and the removal
    // below would find nothing.
    event.Add(&service, &Listener::Activated);
    event.Add(&derived, &Listener::Hook);
    event.Invoke();
    EXPECT_EQ(log, (Log{"s", "d derived hook"}));

    // Removed by the owner's base pointer, as the code that declares the handler sees the object.
    event.Remove(static_cast<Listener*>(&service), &Listener::Activated);
    event.Remove(static_cast<Listener*>(&derived), &Listener::Hook);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event1wRet, CallsEveryHandlerAndAnswersWhetherAnyHandledTheUrl) {
    Log log;
    Listener first(log, "first", true), second(log, "second"), third(log, "third");
    UrlEvent event;
    // The log shows "fenk" for this URL, so the scheme comes back in lower case.
    const KavoURL url("Fenk://open?x=1");
    EXPECT_FALSE(event.Invoke(url));

    event.Add(&first, &Listener::OpenUrl);
    event.Add(&second, &Listener::OpenUrl);
    event.Add(&third, &Listener::Peek);
    // The first true neither stops the later handlers nor is overwritten by their false.
    EXPECT_TRUE(event.Invoke(url));
    EXPECT_EQ(log, (Log{"first fenk", "second fenk", "third peek"}));

    event.Remove(&first, &Listener::OpenUrl);
    EXPECT_FALSE(event.Invoke(url));
}

namespace {

// Handlers that change the event that is calling them.
struct SelfRemover {
    Kavo::Event0* event = nullptr;
    int calls = 0;
    // Takes its own entry out of the list while Invoke is still going through it.
    void Fire() {
        ++calls;
        event->Remove(this, &SelfRemover::Fire);
    }
};

struct Adder {
    Kavo::Event0* event = nullptr;
    SelfRemover* late = nullptr;
    void Fire() { event->Add(late, &SelfRemover::Fire); }
};

}  // namespace

TEST(Event0, ChangesMadeDuringInvokeCountFromTheNextInvoke) {
    Kavo::Event0 event;
    SelfRemover once{&event};
    SelfRemover late{&event};
    Adder adder{&event, &late};
    event.Add(&once, &SelfRemover::Fire);
    event.Add(&adder, &Adder::Fire);
    event.Invoke();
    EXPECT_EQ(once.calls, 1);
    EXPECT_EQ(late.calls, 0);  // added during the call: not in this one
    // Without this the next Invoke would add late again, and the final count would not be 0.
    event.Remove(&adder, &Adder::Fire);
    // Only late is left: it is called once and removes itself.
    event.Invoke();
    EXPECT_EQ(once.calls, 1);  // removed itself: not called again
    EXPECT_EQ(late.calls, 1);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Delegates, EqualBindingsCompareEqualAndInvokeFillsItsRecords) {
    Log log;
    Listener a(log, "a", true), b(log, "b");
    const Kavo::Delegate0 d1(Kavo::DelegateBinding{&a, &Listener::Activated});
    const Kavo::Delegate0 d2(Kavo::DelegateBinding{&a, &Listener::Activated});
    const Kavo::Delegate0 otherObject(Kavo::DelegateBinding{&b, &Listener::Activated});
    const Kavo::Delegate0 otherMethod(Kavo::DelegateBinding{&a, &Listener::Backgrounded});
    const UrlDelegate withResult(Kavo::DelegateBinding{&a, &Listener::OpenUrl});
    EXPECT_TRUE(d1 == d2);
    EXPECT_FALSE(d1 == otherObject);
    EXPECT_FALSE(d1 == otherMethod);
    // Delegates of different signatures can be compared and are simply unequal here.
    EXPECT_FALSE(d1 == withResult);
    const Kavo::Delegate0 copy = d1;
    EXPECT_TRUE(copy == d1);

    Kavo::DelegateResult<int> none;
    const Kavo::DelegateBase& base0 = d1;
    // A handler without arguments or result takes null arguments and leaves the result record at
    // its zeros.
    base0.Invoke(nullptr, &none);
    EXPECT_EQ(none.mTag, 0);
    EXPECT_EQ(none.mValue, 0);

    const KavoURL url("x://y");
    const Kavo::DelegateArguments<const KavoURL&> arguments{url};
    Kavo::DelegateResult<bool> answer;
    const Kavo::DelegateBase& base1 = withResult;
    // Through the base class the types are erased, so the caller must pass records that match the
    // signature of the handler.
    base1.Invoke(&arguments, &answer);
    EXPECT_EQ(answer.mTag, 0);
    EXPECT_TRUE(answer.mValue);
    // Without a result record the handler still runs and its answer is dropped, hence the second
    // "a x" in the log.
    base1.Invoke(&arguments, nullptr);
    EXPECT_EQ(log, (Log{"a", "a x", "a x"}));
}
