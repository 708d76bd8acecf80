/*
 * Records the calls the SDK base makes through its hooks and turns a test's script into reports.
 * Calls go to calls_, which a test may clear; each ad's id, kind and unit also go to created_,
 * which clear_calls() leaves alone, so last_id() and the destroy record still work afterwards.
 */
#include "platform/adsdk/fake_first_sdk.h"

namespace vt {

std::string FakeAdCall::to_string() const {
    // Initialization belongs to no ad, so its placeholder kind and id are left out.
    if (op == "initialize") return op;
    return op + " " + vt::to_string(kind) + "#" + std::to_string(id);
}

std::vector<std::string> FakeFirstSdk::call_strings() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const auto& c : calls_) out.push_back(c.to_string());
    return out;
}

int FakeFirstSdk::count(const std::string& op, AdKind kind) const {
    int n = 0;
    for (const auto& c : calls_)
        if (c.op == op && (op == "initialize" || c.kind == kind)) ++n;
    return n;
}

AdId FakeFirstSdk::last_id(AdKind kind) const {
    // Searched from the back, because ads are appended as they are created.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it)
        if (it->kind == kind) return it->id;
    return 0;
}

void FakeFirstSdk::record(std::string op, AdKind kind, AdId id, std::string unit_id) {
    calls_.push_back({std::move(op), kind, id, std::move(unit_id)});
}

const FakeFirstSdk::Created* FakeFirstSdk::created_entry(AdId id) const {
    for (const auto& c : created_)
        if (c.id == id) return &c;
    return nullptr;
}

void FakeFirstSdk::created(Ad& ad) {
    created_.push_back({ad.id(), ad.kind(), ad.unit_id()});
    record("create", ad.kind(), ad.id(), ad.unit_id());
}

void FakeFirstSdk::begin_load(Ad& ad) { record("load", ad.kind(), ad.id(), ad.unit_id()); }

void FakeFirstSdk::banner_visibility(BannerView& banner, bool visible) {
    record(visible ? "show" : "hide", AdKind::Banner, banner.id(), banner.unit_id());
}

void FakeFirstSdk::begin_show(FullScreenAd& ad) {
    record("show", ad.kind(), ad.id(), ad.unit_id());
    // The show is recorded either way, but only a loaded ad is consumed.
    if (ad.is_loaded()) consume(ad);
}

void FakeFirstSdk::ended(AdId id, bool destroyed) {
    if (!destroyed) return;  // a dropped handle is not a call
    // The base has already dropped the ad from its live table and passes only the id, so kind and
    // unit come from created_.
    const Created* c = created_entry(id);
    record("destroy", c ? c->kind : AdKind::Banner, id, c ? c->unit_id : "");
}

void FakeFirstSdk::complete_load(AdId id, bool ok, const std::string& message) {
    if (ok)
        report_loaded(id);
    else
        report_failed_to_load(id, {AdError::kNoFill, message});
}

void FakeFirstSdk::fail_to_show(AdId id, const std::string& message) {
    report_failed_to_show(id, {AdError::kNotReady, message});
}

void FakeFirstSdk::finish_show(AdId id, std::optional<Reward> reward) {
    // The reward is reported before the close, so it is queued ahead of it.
    if (reward) report_earned_reward(id, std::move(*reward));
    report_closed(id);
}

}  // namespace vt
