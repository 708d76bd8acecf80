#include "game/settings/mail_sender.h"

#include "platform/device/device_services.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(MailSender) {
    VT_FIELD(FeedbackAddress);
    VT_OP(SendEmail);
    VT_OP(MyEscapeURL);
}

namespace {

bool escaped_punctuation(unsigned char c) {
    return (c >= 33 && c <= 39) || c == 43 || c == 44 || c == 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) ||
           c == 96 || (c >= 123 && c <= 125);
}

}  // namespace

std::string MailSender::EscapeURL(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string form;
    form.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            form += '+';
        } else if (c < 32 || c > 126 || escaped_punctuation(c)) {
            form += '%';
            form += kHex[c >> 4];
            form += kHex[c & 0x0f];
        } else {
            form += ch;
        }
    }
    // Form escaping writes a space as "+", which a mail client may show literally.
    std::string out;
    out.reserve(form.size());
    for (char ch : form) {
        if (ch == '+')
            out += "%20";
        else
            out += ch;
    }
    return out;
}

std::string MailSender::MyEscapeURL(const std::string& text) { return EscapeURL(text); }

std::string MailSender::MailLink() const {
    // The address is escaped like the rest, but for its "@": a "?", "&" or "#" in scene
    // data must not add headers or parts to the link.
    std::string address = EscapeURL(FeedbackAddress);
    for (std::size_t at; (at = address.find("%40")) != std::string::npos;) address.replace(at, 3, "@");
    return "mailto:" + address + "?subject=" + EscapeURL(kSubject) + "&body=" + EscapeURL(kBody);
}

void MailSender::SendEmail() {
    if (FeedbackAddress.empty()) {
        vt::component_error(*this, "field FeedbackAddress is empty; no mail link opened");
        return;
    }
    vt::device_services().open_url(MailLink());
}
