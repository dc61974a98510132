// Reads arbitrary text as each of the texts that travel between a control and its host: the
// main control's drill-down requests and the earlier control's formula and cell values (as
// the host reads them), the cell-detail control's parameter, and the date text a drill-down
// reads from a cell. Each either reads or refuses; a value read must come from the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "postings.h"
#include "pxr/cons_planilha_activex/parametro.h"
#include "pxr/planilha_activex/drill_down_rules.h"
#include "pxr/sheet/model/locale.h"
#include "requests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const pxr::host::Request request = pxr::host::parseRequest(text);
    for (const auto& [key, value] : request.values)
        if (value.size() > text.size() || text.find(value) == std::string_view::npos) std::abort();
    try {
        pxr::host::postingsFilter(request);
    } catch (const pxr::host::RequestError&) {
    }

    // The earlier control's pair: the first line is the formula, the rest the values.
    const std::size_t newline = text.find('\n');
    const std::string_view formula = text.substr(0, newline);
    const std::string_view references = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    for (const auto& [reference, value] : pxr::host::parseReferenceValues(references))
        if (reference.empty() || references.find(value) == std::string_view::npos) std::abort();
    if (const auto call = pxr::host::parseLedgerCall(formula, references)) pxr::host::postingsFilter(*call);
    for (const std::string& item : pxr::host::splitList(text))
        if (item.empty()) std::abort();

    std::u16string wide;
    for (char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    const auto parts = pxr::cons_planilha_activex::splitParametro(wide);
    if (parts.planilhaId.size() + parts.ano.size() + parts.listaCcusto.size() > wide.size()) std::abort();

    // What the main control writes, the host reads back: values without "&" come back whole.
    const std::string_view accounts = text.substr(0, text.size() / 2);
    const std::string_view costCentre = text.substr(text.size() / 2);
    if (accounts.find('&') == std::string_view::npos && costCentre.find('&') == std::string_view::npos) {
        const auto back = pxr::host::parseRequest(
            pxr::planilha_activex::postingsRequest("REALIZADO", {3, 2024}, accounts, costCentre));
        if (back.kind != pxr::host::RequestKind::Realizado || back.value("CONTAS") != accounts ||
            back.value("CCUSTO") != costCentre)
            std::abort();
    }

    (void)pxr::planilha_activex::referenceFormula(text);
    try {
        const auto date = pxr::planilha_activex::readRequestDate(text, pxr::sheet::Locale::ptBR());
        if (date.month < 1 || date.month > 12) std::abort();
    } catch (const pxr::planilha_activex::InvalidDateError&) {
    }
    return 0;
}
