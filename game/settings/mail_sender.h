#pragma once
// The feedback button: opens the device's mail application on a new message to the
// feedback address with a fixed subject and opening line. Nothing is sent by the game.
//
// The address is scene data (set on the component in the settings panel's template),
// so changing it needs no build; it is escaped in the link like the subject and body.
#include <string>

#include "platform/engine/component.h"

class MailSender : public vt::Component {
public:
    static constexpr const char* kSubject = "Your Suggestions";
    static constexpr const char* kBody = "What do u want to tell us about the Game ? \n";

    // Where feedback goes, e.g. "feedback@example.com".
    std::string FeedbackAddress;

    // "mailto:" + escaped address + "?subject=" + escaped subject + "&body=" + escaped body, opened.
    void SendEmail();
    // The link SendEmail opens.
    std::string MailLink() const;

    // Escapes text for the link: each UTF-8 byte outside printable ASCII and each of
    // !"#$%&'+,/:;<=>?@[\]^`{|} becomes "%" and two lower-case hex digits, a space
    // becomes "+"; then every "+" becomes "%20". An input "+" is "%2b" by then, so only
    // spaces end up as "%20".
    std::string MyEscapeURL(const std::string& text);
    static std::string EscapeURL(const std::string& text);
};
