#pragma once

// Every message text of the database layer, in one place.

#include <string>
#include <string_view>

namespace pxr::db::msg {

inline constexpr std::string_view kInvalidLogon = "usuário ou senha inválidos";
inline constexpr std::string_view kNoDefaultDatabase =
    "nenhum banco de dados informado na conexão e a variável PXR_DATABASE não está definida";
inline constexpr std::string_view kNotConnected = "a sessão não está conectada ao banco de dados";
inline constexpr std::string_view kNoSession = "o comando não está ligado a uma sessão";
inline constexpr std::string_view kNotOpen = "o comando não está aberto";
inline constexpr std::string_view kEndOfData = "não há registro corrente: fim dos dados";
inline constexpr std::string_view kOddParameterList =
    "a lista de parâmetros deve alternar nomes e valores (número par de elementos)";
inline constexpr std::string_view kNotAQuery = "o comando não retorna registros";
inline constexpr std::string_view kNotABlock = "o comando retorna registros e deve ser aberto";
inline constexpr std::string_view kNotContractDatabase = "o arquivo não é um banco de dados do sistema";
inline constexpr std::string_view kSubqueryRows = "a subconsulta de uma única linha retornou mais de uma linha";
inline constexpr std::string_view kMissingRoutine = "rotina inexistente";
inline constexpr std::string_view kWrongRoutineKind = "a rotina não é do tipo chamado (procedimento ou função)";
inline constexpr std::string_view kNotInDialect = "o comando não existe para este banco de dados";
inline constexpr std::string_view kTransactionOpen = "já há uma transação aberta nesta sessão";
inline constexpr std::string_view kCryptoUnavailable = "a biblioteca de criptografia não pôde ser usada";

inline std::string unknownDatabase(std::string_view name)
{
    return "banco de dados desconhecido: " + std::string(name);
}
inline std::string unsupportedServer(std::string_view name)
{
    return "servidor de banco de dados não suportado: " + std::string(name);
}
inline std::string unknownVariable(std::string_view name)
{
    return "variável desconhecida: " + std::string(name);
}
inline std::string unknownField(std::string_view name)
{
    return "campo desconhecido: " + std::string(name);
}
inline std::string unknownStatement(std::string_view name)
{
    return "comando desconhecido: " + std::string(name);
}
inline std::string unknownParameter(std::string_view parameter)
{
    return "parâmetro desconhecido: " + std::string(parameter);
}
inline std::string missingParameter(std::string_view parameter)
{
    return "parâmetro não informado: " + std::string(parameter);
}
inline std::string invalidNumber(std::string_view text)
{
    return "número inválido: '" + std::string(text) + "'";
}
inline std::string invalidDate(std::string_view text)
{
    return "data inválida: '" + std::string(text) + "'";
}
inline std::string notNumeric(std::string_view field)
{
    return "o campo " + std::string(field) + " não é numérico";
}
inline std::string notBlob(std::string_view field)
{
    return "o campo " + std::string(field) + " não é um BLOB";
}
inline std::string unknownSector(int code)
{
    return "setor desconhecido: " + std::to_string(code);
}
inline std::string unknownCostCentre(int code)
{
    return "centro de custo desconhecido: " + std::to_string(code);
}
inline std::string fileExists(std::string_view path)
{
    return "o arquivo já existe: " + std::string(path);
}

} // namespace pxr::db::msg
