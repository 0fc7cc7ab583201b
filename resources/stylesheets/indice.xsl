<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">

<xsl:template match="/">
  <html>
  <body>
  <h2><xsl:value-of select="indici/metadata/abstract"/></h2>
   <font size="1"><i>(Ultimo aggiornamento: <xsl:value-of select="indici/metadata/dataUltimoAggiornamentoIndice"/>
   - Anno Rif.: <xsl:value-of select="indici/metadata/annoRiferimento"/>
   - URL: <xsl:value-of select="indici/metadata/urlFile"/>
   )</i></font>
    <br/>    
    <table border="1">
      <tr bgcolor="#9acd32">
        <th style="text-align:left">ID</th>
        <th style="text-align:left">Link</th>
        <th style="text-align:left">Ultimo aggiornamento</th>
      </tr>
      <xsl:for-each select="indici/indice/dataset">
      <tr>
        <td><xsl:value-of select="@id"/>&#160;</td>
        <td><xsl:value-of select="linkDataset"/>&#160;</td>
        <td><xsl:value-of select="dataUltimoAggiornamento"/>&#160;</td>
      </tr>
      </xsl:for-each>
    </table>
  </body>
  </html>
</xsl:template>
</xsl:stylesheet>
