# Seeds of the fuzz target beside the windows' corpus: the standard forms sites write in their
# own report SQL. One statement a line; lines beginning with # are left out.
select 1 from dual a left join dual b on 1=1
select a.ID, b.LABEL from T_K a left outer join T_R b on b.ID = a.REF and a.NAME <> '' order by a.ID
select a.ID from qv_hospital.T_K a inner join qv_hospital.T_R b on a.REF = b.ID join T_C c on c.CODE = '0012'
select b.ID, a.ID K from T_K a right join T_R b on a.REF = b.ID and a.CODE = 'B' order by b.ID
select a.ID, b.ID R from T_K a full outer join T_R b on a.REF = b.ID order by a.ID, b.ID
select a.ID, b.ID from T_K a cross join T_R b where rownum <= 3
select ID, a.CODE, b.LABEL from T_K a join T_R b using (ID) order by ID
select ID, LABEL from T_K natural join T_R order by ID desc
select a.ID, d.N from T_K a left join (select REF, count(*) N from T_K group by REF) d on d.REF = a.ID
with k as (select ID, REF from T_K where CODE <> 'C'), r as (select ID, LABEL from T_R) select k.ID, r.LABEL, (select count(*) from k k2 where k2.ID < k.ID) N from k left join r on r.ID = k.REF order by k.ID
select * from (with s(c, n) as (select CODE, count(*) from T_K group by CODE) select c, n from s) where rownum <= 2
select ID, case when AMOUNT > 100 then 'big' when AMOUNT is null then 'none' else 'small' end S, case CODE when 'A' then 1 else 0 end C from T_K
select ID, row_number() over (partition by CODE order by AMOUNT desc) RN, rank() over (order by NAME) R from T_K order by ID
select ID, sum(AMOUNT) over (partition by CODE) S, sum(AMOUNT) over (order by ID rows between 1 preceding and current row) M, count(*) over () N from T_K
select ID, lag(ID) over (order by ID) P, lead(CODE, 1, '-') over (order by ID) N from T_K order by ID
select CODE from T_K minus select 'B' from dual order by CODE
select ID from T_R union select 3 from dual intersect select ID from T_K where ID >= 2 order by 1
(select ID from T_R) union all (select ID from T_K where ID > 3) order by 1
select a.ID, (select max(c.LABEL) from T_R c, T_R d where c.ID = d.ID(+) and c.ID = a.REF) L from T_K a inner join T_R b on b.ID = a.REF
select a.x from a join b on a.x = b.x where a.y = b.y(+)
with t(n) as (select 1 from dual union all select n+1 from t where n < 3) select n from t
insert into T_R(ID, LABEL) with x as (select 9 ID, 'nine' L from dual) select ID, L from x
select decode(a.CODE, 'A', 1, 2) || to_char(sysdate, 'YYYY') from T_K a join T_R b on b.ID = a.REF where trunc(1) = 1
select ID, trunc(AMOUNT) A, trunc(AMOUNT, -1) B, trunc(-7.95, 1) C, trunc(:P, 1.9) D from T_K
select to_char(trunc(sysdate) - 0.5, 'YYYYMMDD HH24:MI:SS') A, trunc(sysdate) - trunc(to_date(:D, 'YYYYMMDD')) B from dual
select CODE, to_number(CODE) + 1 N, to_number(' -1.5e1 ') E from T_C where to_number(CODE) > 10
select ID, nvl2(NAME, 'named', 'unnamed') A, nvl2(REF, REF * 2, 0) B, nvl2(DAY, to_char(DAY, 'YYYYMMDD'), 'none') C from T_K
select sysdate - to_date('20260301', 'YYYYMMDD') N, (to_date(:A, 'YYYYMMDD') - to_date(:B, 'YYYYMMDD')) * 24 H from dual
select a.DAY - b.DAY N, a.DAY - trunc(b.DAY) T, a.DAY - b.ID D from T_K a, T_K b where a.ID = b.REF
select to_char(to_date('99991231', 'yyyymmdd') + 1, 'YYYYMMDD') D from dual
select to_char(D + 1, 'YYYYMMDD') A, 1 + d.D B, D - d.N C, d.D - e.D E from (select to_date('20261215', 'yyyymmdd') D, 3 N from dual) d, (select sysdate D from dual) e
with w(N, D) as (select 2, trunc(sysdate) from dual union all select null, null from dual) select D + N, (select max(D) from w) - 1 from w order by D - 1
select nvl(D, sysdate) + 1, decode(ID, 1, D, 2, D + 1) - 1, case when ID > 1 then D end + 0.5, round(D) + 1, D - round(D) from (select ID, to_date(CODE, 'YYYYMMDD') D from T_K)
select (select D + 1 from T_R where ID = 1) N, D * 24, -D, 1 - D from (select sysdate D from dual)
