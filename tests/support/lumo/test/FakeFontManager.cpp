/*
 * Makes a new fake font per request, with no caching, and counts both forms in one atomic counter.
 */
#include "lumo/test/FakeFontManager.h"

#include "lumo/test/FakeSystemFont.h"

namespace lumo::test {

std::shared_ptr<font::SystemFont> FakeFontManager::getSystemFont()
{
    ++made;
    return std::make_shared<FakeSystemFont>();
}

std::shared_ptr<font::SystemFont> FakeFontManager::getSystemFont(const std::shared_ptr<xml::Attributes>& attributes,
                                                                 const std::shared_ptr<engine::DataRes>&)
{
    // Null attributes are counted too and give the same font as the default form.
    ++made;
    return std::make_shared<FakeSystemFont>(attributes);
}

} // namespace lumo::test
