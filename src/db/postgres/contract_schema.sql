-- The contract database on a PostgreSQL server: schemas zgp and contab, the
-- tables and views the controls' statements name, the package routines as
-- functions and procedures named <package>_<routine>, and the helpers the
-- statements call. Loaded into an empty database by a superuser; every
-- statement can run again on a database that already holds the schema.
--
-- Account codes sort byte by byte (collation "C"), so that an account's
-- sub-accounts form the key range [code || '.', code || '.~'].

create schema if not exists zgp;
create schema if not exists contab;

-- The group role every logon of the controls belongs to.
do $$
begin
  create role pxr_usuarios nologin;
exception when duplicate_object or unique_violation then null;
end $$;

create table if not exists zgp.pxr_contrato (chave text primary key, valor text not null);
insert into zgp.pxr_contrato values ('versao', '1') on conflict do nothing;

-- The logged-on user as the contract's tables record users: upper case.
create or replace function zgp.usuario_atual() returns text
  language sql stable as $$ select upper(session_user::text) $$;

-- Numbers written as text, with "." or "," as the decimal separator; blank is
-- null, anything else that is not a number is an error.
create or replace function zgp.to_number(p_texto text) returns numeric
  language plpgsql immutable as $$
declare
  t text := btrim(p_texto, E' \t\r\n');
begin
  if t is null or t = '' then
    return null;
  end if;
  if t ~ '^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]{1,3})?$' then
    return replace(ltrim(t, '+'), ',', '.')::numeric;
  end if;
  raise exception using message = 'número inválido: ''' || p_texto || '''', errcode = '22P02';
end $$;

-- A whole number written as text, for comparing with integer keys: null when
-- blank or not whole (it matches no key); an error when not a number.
create or replace function zgp.to_inteiro_geral(p_texto text) returns bigint
  language plpgsql immutable as $$
declare
  v numeric := zgp.to_number(p_texto);
begin
  if v is null or v <> trunc(v) or abs(v) > 9e18 then
    return null;
  end if;
  return v::bigint;
end $$;

-- Plain digits, as the controls pass them, are read in the calling statement
-- itself (the planner inlines this function); anything else goes the long way.
create or replace function zgp.to_inteiro(p_texto text) returns bigint
  language sql immutable as $$
  select case when p_texto ~ '^[0-9]{1,18}$' then p_texto::bigint else zgp.to_inteiro_geral(p_texto) end
$$;

-- The same for a statement's bind variable, where text that is no number
-- simply matches no key.
create or replace function zgp.inteiro_ou_nulo(p_texto text) returns bigint
  language plpgsql immutable as $$
begin
  return zgp.to_inteiro(p_texto);
exception when invalid_text_representation then
  return null;
end $$;

-- Dates as dd/mm/yyyy (a time after a blank is ignored), yyyy-mm-dd, or a
-- spreadsheet date serial number; blank is null, anything else an error.
create or replace function zgp.to_date_geral(p_texto text) returns date
  language plpgsql immutable as $$
declare
  t text := btrim(p_texto, E' \t\r\n');
  partes text[];
  d int;
  m int;
  a int;
  serial numeric;
begin
  if t is null or t = '' then
    return null;
  end if;
  if position('/' in t) > 0 then
    partes := regexp_match(split_part(t, ' ', 1), '^([0-9]{1,9})/([0-9]{1,9})/([0-9]{4})$');
    if partes is not null then
      d := partes[1]::int;
      m := partes[2]::int;
      a := partes[3]::int;
    end if;
  elsif t ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}([ T].*)?$' then
    a := substr(t, 1, 4)::int;
    m := substr(t, 6, 2)::int;
    d := substr(t, 9, 2)::int;
  elsif t ~ '^[0-9]{1,9}([.,][0-9]*)?$' then
    serial := replace(t, ',', '.')::numeric;
    if serial >= 1 and serial <= 2958465 then
      return date '1899-12-30' + floor(serial)::int;
    end if;
  end if;
  if a between 1 and 9999 and m between 1 and 12 and d >= 1
     and d <= extract(day from make_date(a, m, 1) + interval '1 month' - interval '1 day') then
    return make_date(a, m, d);
  end if;
  raise exception using message = 'data inválida: ''' || p_texto || '''', errcode = '22007';
end $$;

-- A date serial number or dd/mm/yyyy with a day that every month has, as the
-- controls pass dates, is read in the calling statement itself; anything else
-- goes the long way.
create or replace function zgp.to_date(p_texto text) returns date
  language sql immutable as $$
  select case
    when p_texto ~ '^[1-9][0-9]{4}$' then date '1899-12-30' + p_texto::int
    when p_texto ~ '^(0[1-9]|1[0-9]|2[0-8])/(0[1-9]|1[0-2])/[0-9]{4}$' and substr(p_texto, 7, 4) <> '0000'
      then make_date(substr(p_texto, 7, 4)::int, substr(p_texto, 4, 2)::int, substr(p_texto, 1, 2)::int)
    else zgp.to_date_geral(p_texto)
  end
$$;

-- 1 when the code is one of the items of a list separated by "," or ";"
-- (compared as numbers when both are whole numbers), else 0.
create or replace function zgp.instr_pkg_verifica_lista(p_codigo text, p_lista text) returns integer
  language plpgsql immutable as $$
declare
  procurado text := btrim(p_codigo, E' \t\r\n');
  numero numeric;
  item text;
begin
  if p_codigo is null or p_lista is null or procurado = '' then
    return 0;
  end if;
  if procurado ~ '^-?[0-9]{1,18}$' then
    numero := procurado::numeric;
  end if;
  foreach item in array regexp_split_to_array(p_lista, '[,;]') loop
    item := btrim(item, E' \t\r\n');
    if item = procurado or (numero is not null and item ~ '^-?[0-9]{1,18}$' and item::numeric = numero) then
      return 1;
    end if;
  end loop;
  return 0;
end $$;

-- The column number of a column's letters (A = 1, AA = 27); null when not letters.
create or replace function zgp.pkg_planilha_fnc_get_coluna_index(p_coluna text) returns bigint
  language plpgsql immutable as $$
declare
  indice bigint := 0;
  c text;
begin
  if p_coluna is null or p_coluna !~ '^[A-Za-z]{1,7}$' then
    return null;
  end if;
  foreach c in array regexp_split_to_array(upper(p_coluna), '') loop
    indice := indice * 26 + ascii(c) - 64;
  end loop;
  return indice;
end $$;

-- The cell references of a formula in written order ("B2", "AA10"), upper
-- case and without "$"; texts in quotes, quoted sheet names, function names
-- and sheet prefixes are no references.
create or replace function zgp.pkg_planilha_fnc_get_referencia_formula(p_formula text)
  returns table (column_value text)
  language plpgsql immutable as $$
declare
  n int := coalesce(length(p_formula), 0);
  i int := 1;
  fim int;
  prox int;
  c text;
  token text;
  seguido boolean;
  partes text[];
begin
  while i <= n loop
    c := substr(p_formula, i, 1);
    if c = '"' then
      i := i + 1;
      while i <= n loop
        if substr(p_formula, i, 1) = '"' then
          if substr(p_formula, i + 1, 1) = '"' then
            i := i + 2;
            continue;
          end if;
          exit;
        end if;
        i := i + 1;
      end loop;
      i := i + 1;
      continue;
    end if;
    if c = '''' then
      fim := strpos(substr(p_formula, i + 1), '''');
      i := case when fim = 0 then n + 1 else i + fim + 1 end;
      continue;
    end if;
    if c !~ '^[A-Za-z0-9_$]$' or (i > 1 and substr(p_formula, i - 1, 1) ~ '^([A-Za-z0-9_.]|[^\x01-\x7f])$') then
      i := i + 1;
      continue;
    end if;
    fim := i;
    while fim <= n and substr(p_formula, fim, 1) ~ '^([A-Za-z0-9_.$]|[^\x01-\x7f])$' loop
      fim := fim + 1;
    end loop;
    token := substr(p_formula, i, fim - i);
    prox := fim;
    while prox <= n and substr(p_formula, prox, 1) = ' ' loop
      prox := prox + 1;
    end loop;
    seguido := prox <= n and substr(p_formula, prox, 1) in ('(', '!');
    partes := regexp_match(token, '^\$?([A-Za-z]{1,3})\$?([1-9][0-9]*)$');
    if not seguido and partes is not null then
      column_value := upper(partes[1]) || partes[2];
      return next;
    end if;
    i := fim;
  end loop;
end $$;

-- --- organisation ---

create table if not exists zgp.unidade_negocio (
  cod_unidade_negocio integer primary key,
  unidade_negocio     text not null
);
create table if not exists zgp.departamento (
  cod_departamento    integer primary key,
  cod_unidade_negocio integer not null references zgp.unidade_negocio,
  departamento        text not null
);
create table if not exists zgp.setor (
  cod_setor        integer primary key,
  cod_departamento integer not null references zgp.departamento,
  setor            text not null
);
create table if not exists zgp.v$centro_custo (
  cod_centro_custo    integer primary key,
  centro_custo        text not null,
  cod_unidade_negocio integer not null,
  cod_departamento    integer not null,
  cod_setor           integer not null references zgp.setor
);

create table if not exists contab.orc_organograma_usuario (
  usuario          text not null,
  cod_centro_custo integer not null,
  primary key (usuario, cod_centro_custo)
);
create or replace view contab.v$orc_organograma_usuario as
  select cod_centro_custo from contab.orc_organograma_usuario where usuario = zgp.usuario_atual();

create table if not exists zgp.pessoa (
  cod_pessoa integer primary key,
  nome       text not null
);
create table if not exists zgp.pessoa_unidade_negocio (
  cod_pessoa          integer not null,
  cod_unidade_negocio integer
);
create table if not exists zgp.pessoa_usuario_acesso_cur (
  cod_pessoa integer not null,
  usuario    text not null
);
create index if not exists pessoa_usuario_acesso_cur_i on zgp.pessoa_usuario_acesso_cur (usuario, cod_pessoa);

-- --- stored spreadsheets ---

create table if not exists zgp.v$planilha (
  planilha_id       integer primary key,
  diretorio_id      integer,
  descricao         text not null,
  titulo            text not null,
  date_insert       timestamp(0),
  date_update       timestamp(0),
  planilha_valores  bytea,
  planilha_formulas text
);
create table if not exists zgp.v$planilha_abas (
  planilha_id      integer not null,
  mes              integer not null,
  ano              integer not null,
  cod_centro_custo integer not null,
  planilha_valores bytea,
  unique (planilha_id, ano, mes, cod_centro_custo)
);
-- ordem keeps the order in which a spreadsheet's filters were declared.
create table if not exists zgp.planilha_filtro (
  ordem       bigint generated by default as identity primary key,
  planilha_id integer not null,
  filtro      text not null
);
create index if not exists planilha_filtro_i on zgp.planilha_filtro (planilha_id, ordem);

create table if not exists zgp.v$org_grupo (
  grupo_id  integer primary key,
  descricao text not null
);
create table if not exists zgp.v$org_grupo_item (
  grupo_id         integer not null,
  cod_centro_custo integer not null,
  primary key (grupo_id, cod_centro_custo)
);
create table if not exists zgp.v$org_grupo_planilha (
  grupo_id    integer not null,
  planilha_id integer not null,
  primary key (planilha_id, grupo_id)
);

-- The filter table of a session: a temporary table, private to the session
-- and gone when it ends. Each logon of the controls creates it first.
create or replace procedure zgp.pxr_abrir_sessao()
  language plpgsql as $$
begin
  create temporary table if not exists planilha_filtro_temp (
    ordem       bigint generated always as identity,
    planilha_id integer,
    filtro      text not null,
    descricao   text,
    valor       text
  );
end $$;

-- --- ledger ---

create table if not exists zgp.conta (
  cod_conta text collate "C" primary key,
  descricao text not null
);

create table if not exists zgp.lancamento (
  lancamento_id       bigint generated by default as identity primary key,
  data                date not null,
  cod_conta           text collate "C" not null,
  cod_unidade_negocio integer not null,
  cod_departamento    integer not null,
  cod_setor           integer not null,
  cod_centro_custo    integer not null,
  valor               double precision not null,
  historico           text,
  documento           text
);
create index if not exists lancamento_conta_data on zgp.lancamento (cod_conta, data);

-- Monthly actual totals per account and organisational position, kept by the
-- postings' trigger, so that a ledger call reads a handful of rows.
create table if not exists zgp.realizado_mensal (
  ano                 integer not null,
  mes                 integer not null,
  cod_centro_custo    integer not null,
  cod_conta           text collate "C" not null,
  cod_unidade_negocio integer not null,
  cod_departamento    integer not null,
  cod_setor           integer not null,
  valor               double precision not null,
  primary key (ano, mes, cod_centro_custo, cod_conta, cod_unidade_negocio, cod_departamento, cod_setor)
);
create index if not exists realizado_mensal_unidade on zgp.realizado_mensal (ano, mes, cod_unidade_negocio, cod_conta) include (valor);
create index if not exists realizado_mensal_conta on zgp.realizado_mensal (ano, mes, cod_conta) include (valor);

create or replace function zgp.lancamento_realizado() returns trigger
  language plpgsql as $$
begin
  if tg_op in ('UPDATE', 'DELETE') then
    update zgp.realizado_mensal set valor = valor - old.valor
     where ano = extract(year from old.data) and mes = extract(month from old.data)
       and cod_centro_custo = old.cod_centro_custo and cod_conta = old.cod_conta
       and cod_unidade_negocio = old.cod_unidade_negocio and cod_departamento = old.cod_departamento
       and cod_setor = old.cod_setor;
  end if;
  if tg_op in ('INSERT', 'UPDATE') then
    insert into zgp.realizado_mensal values (
      extract(year from new.data)::int, extract(month from new.data)::int, new.cod_centro_custo,
      new.cod_conta, new.cod_unidade_negocio, new.cod_departamento, new.cod_setor, new.valor)
    on conflict (ano, mes, cod_centro_custo, cod_conta, cod_unidade_negocio, cod_departamento, cod_setor)
    do update set valor = zgp.realizado_mensal.valor + excluded.valor;
  end if;
  return null;
end $$;
drop trigger if exists lancamento_realizado on zgp.lancamento;
create trigger lancamento_realizado after insert or update or delete on zgp.lancamento
  for each row execute function zgp.lancamento_realizado();

create table if not exists zgp.orcamento (
  ano                 integer not null,
  mes                 integer not null,
  cod_centro_custo    integer not null,
  cod_conta           text collate "C" not null,
  cod_unidade_negocio integer not null,
  cod_departamento    integer not null,
  cod_setor           integer not null,
  valor               double precision not null,
  primary key (ano, mes, cod_centro_custo, cod_conta)
);
create index if not exists orcamento_unidade on zgp.orcamento (ano, mes, cod_unidade_negocio, cod_conta) include (valor);
create index if not exists orcamento_conta on zgp.orcamento (ano, mes, cod_conta) include (valor);

create table if not exists zgp.org_parametro (
  cod_parametro integer primary key,
  descricao     text not null
);
create table if not exists zgp.org_parametro_valor (
  cod_parametro    integer not null,
  ano              integer not null,
  mes              integer not null,
  cod_centro_custo integer not null,
  valor            double precision,
  valor_extenso    text,
  primary key (cod_parametro, ano, mes, cod_centro_custo)
);

create table if not exists zgp.conta_corrente_saldo (
  cod_conta_corrente integer not null,
  data               date not null,
  saldo              double precision not null,
  primary key (cod_conta_corrente, data)
);
create table if not exists zgp.caixa_saldo (
  cod_unidade_negocio integer not null,
  data                date not null,
  saldo               double precision not null,
  primary key (cod_unidade_negocio, data)
);
-- Receivables (R) and payables (P): open from emissao until pagamento.
create table if not exists zgp.titulo (
  titulo_id           integer primary key,
  tipo                char(1) not null check (tipo in ('R', 'P')),
  cod_unidade_negocio integer not null,
  emissao             date not null,
  vencimento          date not null,
  pagamento           date,
  valor               double precision not null
);
create index if not exists titulo_vencimento on zgp.titulo (tipo, cod_unidade_negocio, vencimento) include (pagamento, valor);
create index if not exists titulo_emissao on zgp.titulo (tipo, cod_unidade_negocio, emissao) include (pagamento, valor);

-- --- the package routines ---

create or replace procedure zgp.pkg_planilha_prc_insere_filtros(p_planilha_id text)
  language plpgsql as $$
begin
  delete from pg_temp.planilha_filtro_temp;
  insert into pg_temp.planilha_filtro_temp (planilha_id, filtro)
    select planilha_id, filtro from zgp.planilha_filtro
     where planilha_id = zgp.to_inteiro(p_planilha_id) order by ordem;
end $$;

-- Records the chosen value against the session's filter row, adding the row
-- when the spreadsheet did not declare the filter.
create or replace procedure zgp.pkg_planilha_prc_set_filtro(p_filtro text, p_descricao text, p_valor text)
  language plpgsql as $$
begin
  update pg_temp.planilha_filtro_temp set descricao = p_descricao, valor = p_valor where filtro = p_filtro;
  if p_filtro is not null and not found then
    insert into pg_temp.planilha_filtro_temp (filtro, descricao, valor) values (p_filtro, p_descricao, p_valor);
  end if;
end $$;

create or replace function zgp.pkg_planilha_fnc_realizado_consolidado(p_conta text, p_mes text, p_ano text)
  returns double precision language plpgsql stable as $$
declare
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
begin
  return (select sum(valor) from zgp.realizado_mensal where ano = v_ano and mes = v_mes
             and (cod_conta = p_conta or cod_conta between p_conta || '.' and p_conta || '.~'));
end $$;

create or replace function zgp.pkg_planilha_fnc_realizado_filial(p_conta text, p_mes text, p_ano text,
                                                                  p_cod_unidade_negocio text)
  returns double precision language plpgsql stable as $$
declare
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
  v_unidade bigint := zgp.to_inteiro(p_cod_unidade_negocio);
begin
  return (select sum(valor) from zgp.realizado_mensal where ano = v_ano and mes = v_mes
             and cod_unidade_negocio = v_unidade
             and (cod_conta = p_conta or cod_conta between p_conta || '.' and p_conta || '.~'));
end $$;

create or replace function zgp.pkg_planilha_fnc_realizado_ccusto(p_conta text, p_mes text, p_ano text,
                                                                  p_cod_centro_custo text)
  returns double precision language plpgsql stable as $$
declare
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
  v_centro bigint := zgp.to_inteiro(p_cod_centro_custo);
begin
  return (select sum(valor) from zgp.realizado_mensal where ano = v_ano and mes = v_mes
             and cod_centro_custo = v_centro
             and (cod_conta = p_conta or cod_conta between p_conta || '.' and p_conta || '.~'));
end $$;

create or replace function zgp.pkg_planilha_fnc_realizado_org(p_conta text, p_mes text, p_ano text,
                                                               p_cod_unidade_negocio text, p_cod_departamento text,
                                                               p_cod_setor text, p_cod_centro_custo text)
  returns double precision language plpgsql stable as $$
declare
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
  v_centro bigint := zgp.to_inteiro(p_cod_centro_custo);
  v_unidade bigint := zgp.to_inteiro(p_cod_unidade_negocio);
  v_departamento bigint := zgp.to_inteiro(p_cod_departamento);
  v_setor bigint := zgp.to_inteiro(p_cod_setor);
begin
  return (select sum(valor) from zgp.realizado_mensal where ano = v_ano and mes = v_mes
             and cod_centro_custo = v_centro
             and (cod_conta = p_conta or cod_conta between p_conta || '.' and p_conta || '.~')
             and cod_unidade_negocio = v_unidade and cod_departamento = v_departamento and cod_setor = v_setor);
end $$;

create or replace function zgp.pkg_planilha_fnc_orcado_consolidado(p_conta text, p_mes text, p_ano text)
  returns double precision language plpgsql stable as $$
declare
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
begin
  return (select sum(valor) from zgp.orcamento where ano = v_ano and mes = v_mes
             and (cod_conta = p_conta or cod_conta between p_conta || '.' and p_conta || '.~'));
end $$;

create or replace function zgp.pkg_planilha_fnc_orcado_filial(p_conta text, p_mes text, p_ano text,
                                                               p_cod_unidade_negocio text)
  returns double precision language plpgsql stable as $$
declare
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
  v_unidade bigint := zgp.to_inteiro(p_cod_unidade_negocio);
begin
  return (select sum(valor) from zgp.orcamento where ano = v_ano and mes = v_mes
             and cod_unidade_negocio = v_unidade
             and (cod_conta = p_conta or cod_conta between p_conta || '.' and p_conta || '.~'));
end $$;

create or replace function zgp.pkg_planilha_fnc_orcado_ccusto(p_conta text, p_mes text, p_ano text,
                                                               p_cod_centro_custo text)
  returns double precision language plpgsql stable as $$
declare
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
  v_centro bigint := zgp.to_inteiro(p_cod_centro_custo);
begin
  return (select sum(valor) from zgp.orcamento where ano = v_ano and mes = v_mes
             and cod_centro_custo = v_centro
             and (cod_conta = p_conta or cod_conta between p_conta || '.' and p_conta || '.~'));
end $$;

create or replace function zgp.pkg_planilha_fnc_orcado_org(p_conta text, p_mes text, p_ano text,
                                                            p_cod_unidade_negocio text, p_cod_departamento text,
                                                            p_cod_setor text, p_cod_centro_custo text)
  returns double precision language plpgsql stable as $$
declare
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
  v_centro bigint := zgp.to_inteiro(p_cod_centro_custo);
  v_unidade bigint := zgp.to_inteiro(p_cod_unidade_negocio);
  v_departamento bigint := zgp.to_inteiro(p_cod_departamento);
  v_setor bigint := zgp.to_inteiro(p_cod_setor);
begin
  return (select sum(valor) from zgp.orcamento where ano = v_ano and mes = v_mes
             and cod_centro_custo = v_centro
             and (cod_conta = p_conta or cod_conta between p_conta || '.' and p_conta || '.~')
             and cod_unidade_negocio = v_unidade and cod_departamento = v_departamento and cod_setor = v_setor);
end $$;

-- The company's value of a parameter is the sum over its cost centres.
create or replace function zgp.pkg_planilha_fnc_org_parametro(p_parametro text, p_mes text, p_ano text)
  returns double precision language plpgsql stable as $$
declare
  v_parametro bigint := zgp.to_inteiro(p_parametro);
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
begin
  return (select sum(valor) from zgp.org_parametro_valor
           where cod_parametro = v_parametro and ano = v_ano and mes = v_mes);
end $$;

create or replace function zgp.pkg_planilha_fnc_org_parametro_ccusto(p_parametro text, p_mes text, p_ano text,
                                                                      p_cod_centro_custo text)
  returns double precision language plpgsql stable as $$
declare
  v_parametro bigint := zgp.to_inteiro(p_parametro);
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
  v_centro bigint := zgp.to_inteiro(p_cod_centro_custo);
begin
  return (select valor from zgp.org_parametro_valor
           where cod_parametro = v_parametro and ano = v_ano and mes = v_mes and cod_centro_custo = v_centro);
end $$;

create or replace function zgp.pkg_planilha_fnc_org_param_ccusto_extenso(p_parametro text, p_mes text, p_ano text,
                                                                          p_cod_centro_custo text)
  returns text language plpgsql stable as $$
declare
  v_parametro bigint := zgp.to_inteiro(p_parametro);
  v_mes bigint := zgp.to_inteiro(p_mes);
  v_ano bigint := zgp.to_inteiro(p_ano);
  v_centro bigint := zgp.to_inteiro(p_cod_centro_custo);
begin
  return (select valor_extenso from zgp.org_parametro_valor
           where cod_parametro = v_parametro and ano = v_ano and mes = v_mes and cod_centro_custo = v_centro);
end $$;

-- Balances on a day: the last balance recorded on or before it.
create or replace function zgp.pkg_planilha_fnc_saldo_ccorrente_dia(p_cod_conta text, p_data_saldo text)
  returns double precision language plpgsql stable as $$
declare
  v_conta bigint := zgp.to_inteiro(p_cod_conta);
  v_data date := zgp.to_date(p_data_saldo);
begin
  return (select saldo from zgp.conta_corrente_saldo where cod_conta_corrente = v_conta and data <= v_data
           order by data desc limit 1);
end $$;

create or replace function zgp.pkg_planilha_fnc_saldo_caixa_dia(p_cod_unidade_negocio text, p_data_saldo text)
  returns double precision language plpgsql stable as $$
declare
  v_unidade bigint := zgp.to_inteiro(p_cod_unidade_negocio);
  v_data date := zgp.to_date(p_data_saldo);
begin
  return (select saldo from zgp.caixa_saldo where cod_unidade_negocio = v_unidade and data <= v_data
           order by data desc limit 1);
end $$;

-- Open items on a day: issued on or before it and not paid by then.
create or replace function zgp.pkg_planilha_fnc_saldo_receber_dia(p_cod_unidade_negocio text, p_data_saldo text)
  returns double precision language plpgsql stable as $$
declare
  v_unidade bigint := zgp.to_inteiro(p_cod_unidade_negocio);
  v_data date := zgp.to_date(p_data_saldo);
begin
  return (select coalesce(sum(valor), 0) from zgp.titulo where tipo = 'R' and cod_unidade_negocio = v_unidade
             and emissao <= v_data and (pagamento is null or pagamento > v_data));
end $$;

create or replace function zgp.pkg_planilha_fnc_saldo_pagar_dia(p_cod_unidade_negocio text, p_data_saldo text)
  returns double precision language plpgsql stable as $$
declare
  v_unidade bigint := zgp.to_inteiro(p_cod_unidade_negocio);
  v_data date := zgp.to_date(p_data_saldo);
begin
  return (select coalesce(sum(valor), 0) from zgp.titulo where tipo = 'P' and cod_unidade_negocio = v_unidade
             and emissao <= v_data and (pagamento is null or pagamento > v_data));
end $$;

-- Open items falling due in a period and not paid by its last day.
create or replace function zgp.pkg_planilha_fnc_saldo_receber_periodo(p_cod_unidade_negocio text,
                                                                       p_data_inicio text, p_data_fim text)
  returns double precision language plpgsql stable as $$
declare
  v_unidade bigint := zgp.to_inteiro(p_cod_unidade_negocio);
  v_inicio date := zgp.to_date(p_data_inicio);
  v_fim date := zgp.to_date(p_data_fim);
begin
  return (select coalesce(sum(valor), 0) from zgp.titulo where tipo = 'R' and cod_unidade_negocio = v_unidade
             and vencimento between v_inicio and v_fim and (pagamento is null or pagamento > v_fim));
end $$;

create or replace function zgp.pkg_planilha_fnc_saldo_pagar_periodo(p_cod_unidade_negocio text,
                                                                     p_data_inicio text, p_data_fim text)
  returns double precision language plpgsql stable as $$
declare
  v_unidade bigint := zgp.to_inteiro(p_cod_unidade_negocio);
  v_inicio date := zgp.to_date(p_data_inicio);
  v_fim date := zgp.to_date(p_data_fim);
begin
  return (select coalesce(sum(valor), 0) from zgp.titulo where tipo = 'P' and cod_unidade_negocio = v_unidade
             and vencimento between v_inicio and v_fim and (pagamento is null or pagamento > v_fim));
end $$;

-- --- access of the controls' users ---

grant usage on schema zgp, contab to pxr_usuarios;
grant select on all tables in schema zgp, contab to pxr_usuarios;
grant insert on zgp.pessoa_usuario_acesso_cur to pxr_usuarios;
grant execute on all functions in schema zgp to pxr_usuarios;
grant execute on all procedures in schema zgp to pxr_usuarios;

-- --- the administration tool's writers ---

-- Logons that put stored spreadsheets and their tabs into the database
-- (pxr-admin import and tabs build): grant this role to them.
do $$
begin
  create role pxr_administradores nologin in role pxr_usuarios;
exception when duplicate_object or unique_violation then null;
end $$;
grant insert, update, delete on zgp.v$planilha, zgp.v$planilha_abas, zgp.planilha_filtro, zgp.v$org_grupo_planilha
  to pxr_administradores;
