<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:legge190="legge190_1_0">

<xsl:template match="/">
  <html>
  <body>
  <h2><xsl:value-of select="legge190:pubblicazione/metadata/abstract"/></h2>
   <font size="1"><i>(Ultimo aggiornamento: <xsl:value-of select="legge190:pubblicazione/metadata/dataUltimoAggiornamentoDataset"/>
   - Anno Rif.: <xsl:value-of select="legge190:pubblicazione/metadata/annoRiferimento"/>
   - URL: <xsl:value-of select="legge190:pubblicazione/metadata/urlFile"/>
   )</i></font>
    <br/>    
    <table border="1">
      <tr bgcolor="#9acd32">
        <th style="text-align:left">CIG</th>
        <th style="text-align:left">C.F. SA</th>
        <th style="text-align:left">Oggetto</th>
        <th style="text-align:left">Proc.Scelta Contraente</th>
        <th style="text-align:left">Importo (aggiudicazione)</th>
        <th style="text-align:left">Somme liquidate</th>
        <th style="text-align:left">Data inizio</th>
        <th style="text-align:left">Data fine</th>
      </tr>
      <xsl:for-each select="legge190:pubblicazione/data/lotto">
      <tr>
        <td><xsl:value-of select="cig"/>&#160;</td>
        <td><xsl:value-of select="strutturaProponente/codiceFiscaleProp"/>&#160;</td>
        <td><xsl:value-of select="oggetto"/>&#160;</td>
        <td><xsl:value-of select="sceltaContraente"/>&#160;</td>
        <td style="text-align:right"><xsl:value-of select="importoAggiudicazione"/>&#160;</td>
        <td style="text-align:right"><xsl:value-of select="importoSommeLiquidate"/>&#160;</td>
        <td><xsl:value-of select="tempiCompletamento/dataInizio"/>&#160;</td>
        <td><xsl:value-of select="tempiCompletamento/dataUltimazione"/>&#160;</td>
      </tr>
      </xsl:for-each>
    </table>
  </body>
  </html>
</xsl:template>
</xsl:stylesheet>
