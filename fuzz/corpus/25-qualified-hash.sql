select /* R01 */ li.ID_LINHA_PR
ESELECT :a1, :A1, :b2, :c3, :d4 FROM t WHERE e = :e5i.X, 0) = 1 and sysdate > DATSA = NORVA.PKG_NORVA.GET_E#MPRESArdem -- end