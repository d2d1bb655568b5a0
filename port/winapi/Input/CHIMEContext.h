#pragma once
// A window's link to the host's input methods. Nothing opens one on this host: contexts stay
// closed, text-input events are not handled and key messages carry input-method flag 0.

#include <functional>
#include <string>

class CHWindow;

class CHIMEContext {
public:
    using InlineCallback = std::function<void(const std::u16string& text, uint32_t length, uint32_t fixedLength)>;

    explicit CHIMEContext(CHWindow* window) : mWindow(window) {}
    bool IsOpen() const { return mOpen; }
    CHWindow* GetWindow() const { return mWindow; }
    void SetCallback(InlineCallback callback) { mCallback = std::move(callback); }
    void NotifyInlineEditUpdate(const std::u16string& text, uint32_t length, uint32_t fixedLength)
    {
        if (mCallback)
            mCallback(text, length, fixedLength);
    }

private:
    bool mOpen = false;
    CHWindow* mWindow;
    InlineCallback mCallback;
};
