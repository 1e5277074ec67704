#pragma once
// The indirections that tests stand in for (the message service, the dialog
// runner) each keep one installed object; ScopedInstall installs one for the
// lifetime of a scope and puts back the one installed before.

namespace widgets {

// Install(object) installs (nullptr brings the real one back) and answers the
// object installed before.
template <typename Service, Service* (*Install)(Service*)>
class ScopedInstall {
public:
    explicit ScopedInstall(Service& service)
        : m_previous(Install(&service))
    {
    }
    ~ScopedInstall() { Install(m_previous); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    Service* m_previous;
};

} // namespace widgets
